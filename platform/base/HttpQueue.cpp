/*
 * Keeps requests in two lists, waiting and running, and moves them across when a slot may be free.
 * Adding a request, changing the limit, resuming and the end of a request all lead to pump(),
 * which picks requests under the mutex and starts them after releasing it. The delivery of a
 * request calls requestEnded(), which takes it off the lists and pumps again.
 */
#include "platform/base/HttpQueue.h"

#include <algorithm>

#include "platform/base/HttpClient.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/RunLoop.h"

namespace base {

std::shared_ptr<HttpQueue> HttpQueue::create(int maxConcurrent) {
  return std::make_shared<HttpQueue>(maxConcurrent);
}

std::shared_ptr<HttpQueue> HttpQueue::createOnMainLoop(int maxConcurrent) {
  return std::make_shared<HttpQueue>(maxConcurrent, RunLoop::mainRef(), HttpClient::onMainLoop());
}

HttpQueue::HttpQueue(int maxConcurrent)
    : HttpQueue(maxConcurrent, RunLoop::currentRef(), HttpClient::shared()) {}

HttpQueue::HttpQueue(int maxConcurrent, std::shared_ptr<RunLoop> loop, HttpClient& client)
    : loop_(std::move(loop)), client_(client), max_(std::max(1, maxConcurrent)) {}

// A lower limit stops nothing already running, it only holds back later starts. The inner block
// releases the mutex first, since pump() locks it again and std::mutex is not recursive.
void HttpQueue::setMaxConcurrentOperationCount(int n) {
  {
    std::lock_guard lock(mutex_);
    max_ = std::max(1, n);
  }
  pump();
}

int HttpQueue::maxConcurrentOperationCount() const {
  std::lock_guard lock(mutex_);
  return max_;
}

void HttpQueue::setSuspended(bool suspended) {
  {
    std::lock_guard lock(mutex_);
    suspended_ = suspended;
  }
  pump();
}

void HttpQueue::addOperation(const std::shared_ptr<HttpRequest>& request) {
  if (!request || request->started_) return;
  request->queue_ = weak_from_this();
  request->loop_ = loop_;
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(request);
  }
  pump();
}

void HttpQueue::pump() {
  std::vector<std::shared_ptr<HttpRequest>> toStart;
  {
    std::lock_guard lock(mutex_);
    if (suspended_) return;
    std::size_t slots = 0;
    for (const auto& r : running_)
      if (!r->isBackground()) ++slots;
    // Goes on past a request that finds no slot, so that background ones behind it still start.
    // With a limit of 2, one slot taken and A, background B and C waiting, A takes the second
    // slot, B starts anyway and C stays.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      if (!(*it)->isBackground() && slots >= static_cast<std::size_t>(max_)) {
        ++it;
        continue;
      }
      if (!(*it)->isBackground()) ++slots;
      running_.push_back(*it);
      toStart.push_back(*it);
      it = waiting_.erase(it);
    }
  }
  for (auto& r : toStart) {
    // Cancelled while it waited: its own delivery takes it off running_ through requestEnded().
    if (r->claimed_) continue;
    // Set before started_, because cancel() reads client_ once it sees started_ true.
    r->client_ = &client_;
    if (r->started_.exchange(true)) continue;
    r->executing_ = true;
    client_.start(r);
  }
}

void HttpQueue::requestEnded(const HttpRequest* request) {
  {
    // Looks in both lists, since a request cancelled before its start may still be waiting.
    std::lock_guard lock(mutex_);
    auto same = [request](const std::shared_ptr<HttpRequest>& r) { return r.get() == request; };
    running_.erase(std::remove_if(running_.begin(), running_.end(), same), running_.end());
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), same), waiting_.end());
  }
  pump();
}

void HttpQueue::cancelAllOperations() {
  for (auto& r : operations()) r->cancel();
}

void HttpQueue::cancelAllOperationsWithoutCallback() {
  for (auto& r : operations()) r->clearDelegatesAndCancel();
}

std::vector<std::shared_ptr<HttpRequest>> HttpQueue::operations() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<HttpRequest>> out(running_.begin(), running_.end());
  out.insert(out.end(), waiting_.begin(), waiting_.end());
  return out;
}

std::size_t HttpQueue::requestsCount() const {
  std::lock_guard lock(mutex_);
  return running_.size() + waiting_.size();
}

std::size_t HttpQueue::runningCount() const {
  std::lock_guard lock(mutex_);
  return std::count_if(running_.begin(), running_.end(), [](auto& r) { return !r->isBackground(); });
}

}  // namespace base
