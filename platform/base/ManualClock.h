#pragma once

#include <mutex>

#include "platform/base/Clock.h"

namespace base {

// A clock that only moves when told to. Steady and wall time move together.
// Advancing wakes every run loop; due timers fire when their loop next runs
// (runOnce, runUntil, runUntilIdle, or a loop already running on its thread).
class ManualClock : public Clock {
 public:
  // Starts at the system's current steady and wall time (so timers scheduled before
  // the clock was installed keep sensible deadlines), but never before the furthest
  // point an earlier manual clock reached: steady time never runs backwards.
  ManualClock();
  // Starts at the given wall time (seconds since 1970).
  explicit ManualClock(double wallSeconds);

  TimePoint steadyTime() const override;
  double wallTime() const override;

  void advance(double seconds);
  void advance(Duration d);
  // Sets the wall time without moving the steady axis (a date change, not elapsed time).
  void setWallTime(double secondsSince1970);

 private:
  mutable std::mutex mutex_;
  TimePoint steady_;
  double wall_;
};

}  // namespace base
