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
// A delegation is set when it is made and ends after: to hook the same delegate
// into the same source again, end the held one first (`held.reset();` then
// `held = base::delegation(...)`), or the old one's end unsets the new one.
//
// Ending an observation whose source has gone does nothing. Main-thread objects
// end theirs on the main thread; a source that is shared across threads (the
// notification centre) unhooks under its own lock.

#include <functional>
#include <memory>
#include <utility>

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

// Makes `delegate` the delegate of `source` until the observation ends; then the
// source, if it still exists and still has that delegate, gets none. The source is
// a shared object (held weakly here) or one that outlives the observation (a
// shared instance).
template <class Source, class Delegate>
ScopedObservation delegation(const std::shared_ptr<Source>& source, Delegate* delegate) {
  if (!source) return {};
  source->setDelegate(delegate);
  return ScopedObservation([weak = std::weak_ptr<Source>(source), delegate] {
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
  return ScopedObservation([&source, delegate] {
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
  return ScopedObservation([weak = std::weak_ptr<Source>(source), mine = std::weak_ptr<Delegate>(delegate)] {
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
