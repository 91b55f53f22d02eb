#pragma once

// The HTTP transport: libcurl's multi interface driven on a thread of its own,
// which has its own run loop for the commands posted to it. Requests are started
// and aborted from any thread; results go back to each request's run loop. Work
// that belongs next to the transfers (queues whose answers are handled at once)
// can live on that loop too; it runs between transfers, so it must be short.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace base {

class HttpRequest;
class RunLoop;

class HttpClient {
 public:
  // Made on first use; at exit (Lifetime's network stage) its transfers stop without
  // callbacks and its thread ends, after which posts are dropped.
  static HttpClient& shared();

  void start(const std::shared_ptr<HttpRequest>& request);
  void abort(const std::shared_ptr<HttpRequest>& request);

  // Running requests that are not background ones (the network activity indicator).
  static int activityCount();

  // The transfer thread's run loop, and a post to it that also wakes the transfers.
  std::shared_ptr<RunLoop> runLoop() const;
  void post(std::function<void()> task);

 private:
  struct Impl;
  HttpClient();
  void threadMain();
  void stop();
  // Fails the transfers idle past their time-out; answers how long until the next may be.
  std::chrono::steady_clock::duration failIdleTransfers();

  std::unique_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace base
