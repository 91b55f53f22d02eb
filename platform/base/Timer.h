#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Clock.h"

namespace base {

class RunLoop;

// Handle of a one-shot or repeating timer scheduled on a run loop. Copies share
// the timer; dropping every handle does not cancel it (the loop keeps it until it
// fires or is cancelled). A repeating timer that falls behind fires once and then
// keeps its phase, skipping the ticks it missed.
class Timer {
 public:
  using Callback = std::function<void()>;

  Timer() = default;

  // Schedule on the calling thread's run loop.
  static Timer after(double seconds, Callback callback);
  static Timer every(double interval, Callback callback);

  // Stops the timer; it will not fire again. Safe from any thread and from inside
  // its own callback. The callback is released on cancel.
  void cancel();
  // True until cancelled or, for a one-shot timer, until it has fired.
  bool isActive() const;
  bool repeats() const;
  double interval() const;
  explicit operator bool() const { return state_ != nullptr; }

  // What the scheduling loop keeps per timer. Fields other than `active` are
  // guarded by the owning loop's mutex.
  struct State {
    std::weak_ptr<RunLoop> loop;
    Clock::TimePoint deadline{};
    std::uint64_t seq = 0;
    Clock::Duration interval{};
    bool repeats = false;
    bool scheduled = false;
    std::shared_ptr<const Callback> callback;
    // Delayed calls are timers with an owner (and an optional name) to cancel by.
    // The loop lists them by owner until they have run or are cancelled; `listed`
    // is the place in the owner's list.
    const void* owner = nullptr;
    std::string name;
    std::size_t listed = kNotListed;
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    bool defaultModeOnly = false;
    std::atomic<bool> active{true};
  };
  explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

}  // namespace base
