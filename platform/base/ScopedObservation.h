#pragma once

// An observation that ends itself: whatever hooked an observer into a source
// (a delegate set, a notification observer added) is undone when the
// ScopedObservation is destroyed, reset or assigned another one. A class keeps
// one as a member beside what it observes and never unhooks by hand:
//
//   listDelegation_ = base::delegation(list_, this);          // list_->setDelegate(this)
//   barDelegation_ = base::delegation(bar_, sharedFrom<BarDelegate>(this));  // a weak delegate
//   tableWiring_ = ui::wiring(table_, this, this);            // TableView's source and delegate
//   foreground_ = center.observe(kWillEnterForeground, ...);  // NotificationCenter
//
// Ending an observation whose source has gone does nothing. Main-thread objects
// end theirs on the main thread; a source that is shared across threads (the
// notification centre) unhooks under its own lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/base/Singleton.h"

namespace base {

class [[nodiscard]] ScopedObservation {
 public:
  ScopedObservation() = default;
  explicit ScopedObservation(std::function<void()> unhook) : unhook_(std::move(unhook)) {}
  ~ScopedObservation() { reset(); }

  ScopedObservation(const ScopedObservation&) = delete;
  ScopedObservation& operator=(const ScopedObservation&) = delete;
  ScopedObservation(ScopedObservation&& other) noexcept : unhook_(std::exchange(other.unhook_, nullptr)) {}
  // Ends the observation held before taking the other one.
  ScopedObservation& operator=(ScopedObservation&& other) noexcept {
    if (this != &other) {
      reset();
      unhook_ = std::exchange(other.unhook_, nullptr);
    }
    return *this;
  }

  // Ends the observation now (once).
  void reset() {
    if (auto unhook = std::exchange(unhook_, nullptr)) unhook();
  }
  bool active() const { return static_cast<bool>(unhook_); }

 private:
  std::function<void()> unhook_;
};

namespace detail {

// Which delegation of a source is its newest. A delegation is set when it is made
// and ends after, so `held = delegation(source, this)` over one of the same pair
// would otherwise end by unsetting what it had just set again: only the newest
// delegation of a source unsets anything.
class DelegationTurns {
 public:
  static DelegationTurns& shared() {
    static Singleton<DelegationTurns> turns;
    return *turns;
  }
  std::uint64_t claim(const void* source) {
    std::lock_guard lock(mutex_);
    return newest_[source] = ++last_;
  }
  // Whether `turn` was the source's newest; the source is forgotten then.
  bool end(const void* source, std::uint64_t turn) {
    std::lock_guard lock(mutex_);
    auto it = newest_.find(source);
    if (it == newest_.end() || it->second != turn) return false;
    newest_.erase(it);
    return true;
  }

 private:
  std::mutex mutex_;
  std::uint64_t last_ = 0;
  std::unordered_map<const void*, std::uint64_t> newest_;
};

}  // namespace detail

// Makes `delegate` the delegate of `source` until the observation ends; then the
// source, if it still exists, still has that delegate and was not delegated again
// since, gets none. The source is
// a shared object (held weakly here) or one that outlives the observation (a
// shared instance).
template <class Source, class Delegate>
ScopedObservation delegation(const std::shared_ptr<Source>& source, Delegate* delegate) {
  if (!source) return {};
  source->setDelegate(delegate);
  const void* key = source.get();
  return ScopedObservation([weak = std::weak_ptr<Source>(source), delegate, key,
                            turn = detail::DelegationTurns::shared().claim(key)] {
    if (!detail::DelegationTurns::shared().end(key, turn)) return;
    auto live = weak.lock();
    if (!live) return;
    (void)delegate;  // compared only where the source tells its delegate
    if constexpr (requires { live->delegate() == delegate; }) {
      if (!(live->delegate() == delegate)) return;
    }
    live->setDelegate(nullptr);
  });
}

template <class Source, class Delegate>
requires requires(Source& s, Delegate* d) { s.setDelegate(d); }
ScopedObservation delegation(Source& source, Delegate* delegate) {
  source.setDelegate(delegate);
  return ScopedObservation([&source, delegate, turn = detail::DelegationTurns::shared().claim(&source)] {
    if (!detail::DelegationTurns::shared().end(&source, turn)) return;
    if constexpr (requires { source.delegate() == delegate; }) {
      if (!(source.delegate() == delegate)) return;
    }
    source.setDelegate(nullptr);
  });
}

// The same for a source that holds its delegate weakly (`setDelegate(weak_ptr)`):
// when the observation ends the source, if it still exists and still has that
// delegate, gets none.
template <class Source, class Delegate>
ScopedObservation delegation(const std::shared_ptr<Source>& source,
                             const std::shared_ptr<Delegate>& delegate) {
  if (!source) return {};
  source->setDelegate(delegate);
  const void* key = source.get();
  return ScopedObservation([weak = std::weak_ptr<Source>(source), mine = std::weak_ptr<Delegate>(delegate),
                            key, turn = detail::DelegationTurns::shared().claim(key)] {
    if (!detail::DelegationTurns::shared().end(key, turn)) return;
    auto live = weak.lock();
    if (!live) return;
    if constexpr (requires { live->delegate().owner_before(mine); }) {
      // A delegate that has gone (or is going) is let go, whoever set it.
      const auto current = live->delegate();
      bool gone = false;
      if constexpr (requires { current.expired(); })
        gone = current.expired();
      else
        gone = !current;
      if (!gone && (current.owner_before(mine) || mine.owner_before(current))) return;
    }
    live->setDelegate({});
  });
}

}  // namespace base
