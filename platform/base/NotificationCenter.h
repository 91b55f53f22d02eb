#pragma once

// Named notifications, delivered synchronously on the posting thread to every
// observer registered for the name. Observers are keyed by an owner token (any
// pointer: the observing object) and removed by it; the centre never owns the
// owner. Registration is thread-safe, and an observer removed during a delivery
// (by itself or by another observer) is not called after its removal.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/ScopedObservation.h"
#include "platform/base/Value.h"

namespace base {

struct Notification {
  std::string name;
  Value object;  // the sender, or the event's parameter; absent when none
  DictionaryRef userInfo;
};

class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // Observes notifications named `name`. With a sender, only notifications whose
  // object is that sender arrive (the same object for shared values, an equal
  // value otherwise); without one, notifications from any sender arrive.
  void addObserver(const void* owner, std::string name, Callback callback, Value sender = {});
  // Removes every registration of `owner`, or only those for `name`.
  void removeObserver(const void* owner);
  void removeObserver(const void* owner, std::string_view name);
  // The same registration, ended by the returned observation (and only that one).
  // The centre outlives it; the default centre lives as long as the process.
  ScopedObservation observe(std::string name, Callback callback, Value sender = {});

  void post(const Notification& notification);
  void post(std::string name, Value object = {}, DictionaryRef userInfo = {});

  std::size_t observerCount(std::string_view name) const;

 private:
  struct Entry {
    const void* owner;
    Value sender;
    Callback callback;
    std::atomic<bool> alive{true};
  };
  using EntryRef = std::shared_ptr<Entry>;

  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::vector<EntryRef>> byName_;
};

}  // namespace base
