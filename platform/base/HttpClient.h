#pragma once

// The HTTP transport: libcurl's multi interface. The shared client drives its
// transfers on a thread of its own, which has its own run loop for the commands
// posted to it; work that belongs next to the transfers can live on that loop too
// (it runs between transfers, so it must be short). The main-loop client drives
// its transfers on the main run loop through libcurl's multi-socket interface:
// the loop watches the transfers' sockets and a real-time timer, so a request
// started and answered on the main thread crosses no thread. Requests are started
// and aborted from any thread; results go back to each request's run loop.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace base {

class HttpRequest;
class RunLoop;

class HttpClient {
 public:
  // Made on first use; at exit (Lifetime's network stage) its transfers stop without
  // callbacks and its thread ends, after which posts are dropped.
  static HttpClient& shared();
  // Made on first use; its transfers run on the main run loop while that loop runs,
  // and stop at exit like the shared client's.
  static HttpClient& onMainLoop();

  void start(const std::shared_ptr<HttpRequest>& request);
  void abort(const std::shared_ptr<HttpRequest>& request);

  // Running requests that are not background ones (the network activity indicator).
  static int activityCount();

  // The run loop of the transfers, and a post to it that also wakes the transfers.
  std::shared_ptr<RunLoop> runLoop() const;
  void post(std::function<void()> task);

 private:
  struct Impl;
  explicit HttpClient(bool onMainLoop);
  void threadMain();
  void stop();
  // Fails the transfers idle past their time-out or past their total limit; answers how
  // long until the next may be (nothing without transfers).
  std::optional<std::chrono::steady_clock::duration> failIdleTransfers();
  void setUp(const std::shared_ptr<HttpRequest>& request, bool wantsUp, bool wantsDown);
  void remove(const std::shared_ptr<HttpRequest>& request);
  void collectFinished();
  // Main-loop client: whether a call from here may touch the multi handle at once.
  bool mayActHere() const;
  void startOnMainLoop();
  void watchSocket(int fd, int what);
  void armTimer(long milliseconds);
  void act(int fd, int events);
  // Main-loop client: fails idle transfers and sets the idle timer for the next check.
  void watchIdle();

  std::unique_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace base
