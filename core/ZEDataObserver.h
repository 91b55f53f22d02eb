#pragma once

// What a screen or manager hears from the request engine about a data category it
// observes. Every operation is optional and arrives on the main thread (except a
// data-modify announcement made with ZEEngine::notifyRequestDataModify, which
// arrives on the announcing thread).

#include <memory>

#include "platform/base/Error.h"

class ZETask;

class ZEDataObserver {
 public:
  virtual ~ZEDataObserver() = default;

  // A task of the category succeeded, the category loaded cached data, or code
  // announced a local change.
  virtual void requestSuccessForTask(const std::shared_ptr<ZETask>& /*task*/) {}
  virtual void requestFailedForTask(const std::shared_ptr<ZETask>& /*task*/, const base::Error& /*error*/) {}
  virtual void requestDataModifyForTask(const std::shared_ptr<ZETask>& /*task*/) {}
  // A request of the category was put on a queue.
  virtual void taskAddedToEngine(const std::shared_ptr<ZETask>& /*task*/) {}
};

using ZEDataObserverRef = std::shared_ptr<ZEDataObserver>;
