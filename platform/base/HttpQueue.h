#pragma once

// A queue of HTTP requests with a limit of running requests. Requests start in
// the order added; background requests start at once and take no slot. Callbacks
// of its requests come on the run loop the queue was created on; a queue made
// with createOnMainLoop runs its transfers on the main loop too and calls back there.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace base {

class HttpClient;
class HttpRequest;
class RunLoop;

class HttpQueue : public std::enable_shared_from_this<HttpQueue> {
 public:
  static std::shared_ptr<HttpQueue> create(int maxConcurrent = 4);
  static std::shared_ptr<HttpQueue> createOnMainLoop(int maxConcurrent = 4);
  explicit HttpQueue(int maxConcurrent);
  HttpQueue(int maxConcurrent, std::shared_ptr<RunLoop> loop, HttpClient& client);

  void setMaxConcurrentOperationCount(int n);
  int maxConcurrentOperationCount() const;
  // A suspended queue keeps its waiting requests until go().
  void setSuspended(bool suspended);
  void go() { setSuspended(false); }

  void addOperation(const std::shared_ptr<HttpRequest>& request);
  // Cancels every request, each reporting kCancelled.
  void cancelAllOperations();
  // Cancels every request without any callback.
  void cancelAllOperationsWithoutCallback();

  // Waiting and running requests.
  std::vector<std::shared_ptr<HttpRequest>> operations() const;
  std::size_t requestsCount() const;
  // Running requests that hold a slot (background ones do not).
  std::size_t runningCount() const;

 private:
  friend class HttpRequest;
  void requestEnded(const HttpRequest* request);
  void pump();

  mutable std::mutex mutex_;
  std::shared_ptr<RunLoop> loop_;
  HttpClient& client_;
  std::deque<std::shared_ptr<HttpRequest>> waiting_;
  std::vector<std::shared_ptr<HttpRequest>> running_;
  int max_;
  bool suspended_ = false;
};

}  // namespace base
