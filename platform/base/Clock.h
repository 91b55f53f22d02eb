#pragma once

// The one source of time for the whole process. Production reads the steady clock
// (timers, animations, intervals) and the system clock (dates); tests install a
// ManualClock and move time by hand, so long intervals are tested without sleeping.

#include <chrono>
#include <memory>

namespace base {

class ManualClock;

class Clock {
 public:
  // Steady time points on one monotonic axis; only differences mean anything.
  using Duration = std::chrono::nanoseconds;
  using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

  virtual ~Clock() = default;

  // Monotonic time of this clock.
  virtual TimePoint steadyTime() const = 0;
  // Wall time of this clock in seconds since 1970 (fraction kept).
  virtual double wallTime() const = 0;

  // --- The process-wide clock (the installed manual clock, else the system clock) ---
  static TimePoint now();
  // now() in seconds on the steady axis, for code that keeps plain doubles.
  static double nowSeconds();
  // Seconds since 1970 as the process sees them.
  static double wallSeconds();

  // Tests: route all time through `clock` until uninstall(). Installing or removing
  // a clock wakes every run loop so that waits are recomputed.
  static void install(std::shared_ptr<ManualClock> clock);
  static void uninstall();
  // The installed manual clock, or null when the system clock is in use.
  static std::shared_ptr<ManualClock> manual();
  static bool isManual() { return manual() != nullptr; }

  static Duration toDuration(double seconds);
  static double toSeconds(Duration d);
};

}  // namespace base
