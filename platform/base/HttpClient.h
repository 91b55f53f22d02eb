#pragma once

// The HTTP transport: libcurl's multi interface driven on a thread of its own,
// which has its own run loop for the commands posted to it. Requests are started
// and aborted from any thread; results go back to each request's run loop.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace base {

class HttpRequest;
class RunLoop;

class HttpClient {
 public:
  static HttpClient& shared();
  ~HttpClient();

  void start(const std::shared_ptr<HttpRequest>& request);
  void abort(const std::shared_ptr<HttpRequest>& request);

  // Running requests that are not background ones (the network activity indicator).
  static int activityCount();

 private:
  struct Impl;
  HttpClient();
  void post(std::function<void()> task);
  void threadMain();

  std::unique_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace base
