/*
 * Keeps a list of registrations for each notification name and calls the matching ones on the
 * posting thread. One mutex guards the lists, but a post copies its targets under it and runs the
 * callbacks after letting it go, so a callback may register, remove or post. Entries are shared
 * and carry an alive flag: a removal clears it, and a post that already holds the entry then skips
 * it.
 */
#include "platform/base/NotificationCenter.h"

#include "platform/base/Singleton.h"

namespace base {
namespace {

// Arrays, dictionaries and objects match by identity, so two equal arrays are different senders;
// the remaining types match by value. An absent filter does not get here, as post lets it through
// first.
bool sameSender(const Value& filter, const Value& object) {
  if (filter.type() != object.type()) return false;
  switch (filter.type()) {
    case Value::Type::Object:
      return filter.objectValue() == object.objectValue();
    case Value::Type::Array:
      return filter.arrayValue() == object.arrayValue();
    case Value::Type::Dictionary:
      return filter.dictionaryValue() == object.dictionaryValue();
    default:
      return filter == object;
  }
}

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
  static Singleton<NotificationCenter> center;
  return *center;
}

void NotificationCenter::addObserver(const void* owner, std::string name, Callback callback, Value sender) {
  if (!callback) return;
  auto entry = std::make_shared<Entry>();
  entry->owner = owner;
  entry->sender = std::move(sender);
  entry->callback = std::move(callback);
  std::lock_guard lock(mutex_);
  byName_[std::move(name)].push_back(std::move(entry));
}

ScopedObservation NotificationCenter::observe(std::string name, Callback callback, Value sender) {
  // Its own token, so that ending it leaves the owner's other registrations alone.
  auto token = std::make_shared<char>();
  addObserver(token.get(), name, std::move(callback), std::move(sender));
  // The closure holds the token, so its address cannot be reused for another owner while this
  // observation lasts.
  return ScopedObservation([this, token, name = std::move(name)] { removeObserver(token.get(), name); });
}

void NotificationCenter::removeObserver(const void* owner) {
  std::vector<EntryRef> removed;  // destroyed after the lock: captures may call back in
  std::lock_guard lock(mutex_);
  for (auto it = byName_.begin(); it != byName_.end();) {
    auto& list = it->second;
    std::erase_if(list, [&](const EntryRef& e) {
      if (e->owner != owner) return false;
      e->alive = false;
      removed.push_back(e);
      return true;
    });
    it = list.empty() ? byName_.erase(it) : std::next(it);
  }
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name) {
  std::vector<EntryRef> removed;
  std::lock_guard lock(mutex_);
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return;
  std::erase_if(it->second, [&](const EntryRef& e) {
    if (e->owner != owner) return false;
    e->alive = false;
    removed.push_back(e);
    return true;
  });
  // A name left without registrations leaves the map, so names used once do not pile up.
  if (it->second.empty()) byName_.erase(it);
}

void NotificationCenter::post(const Notification& notification) {
  std::vector<EntryRef> targets;
  {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(notification.name);
    if (it == byName_.end()) return;
    for (auto& e : it->second) {
      if (e->sender.isAbsent() || sameSender(e->sender, notification.object)) targets.push_back(e);
    }
  }
  for (auto& e : targets) {
    // Read just before each call, since an earlier callback in this loop may have removed this
    // entry.
    if (e->alive) e->callback(notification);
  }
}

void NotificationCenter::post(std::string name, Value object, DictionaryRef userInfo) {
  post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? 0 : it->second.size();
}

}  // namespace base
