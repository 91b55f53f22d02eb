#pragma once

#include <memory>

#include "platform/base/Clock.h"
#include "platform/base/ManualClock.h"

namespace testing_support {

// A manual clock installed for as long as the object lives: the test moves time by
// hand, and the system clock is back for the next test however this one ends (a
// failed ASSERT included). A fixture member installs it before SetUp and removes it
// after TearDown.
class ScopedManualClock {
 public:
  ScopedManualClock() : ScopedManualClock(std::make_shared<base::ManualClock>()) {}
  // Starts at the given wall time (seconds since 1970).
  explicit ScopedManualClock(double wallSeconds)
      : ScopedManualClock(std::make_shared<base::ManualClock>(wallSeconds)) {}
  // Puts back the clock that was installed before (the system clock, usually).
  ~ScopedManualClock() {
    if (previous_)
      base::Clock::install(previous_);
    else
      base::Clock::uninstall();
  }
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;

  base::ManualClock* operator->() const { return clock_.get(); }
  base::ManualClock& operator*() const { return *clock_; }
  const std::shared_ptr<base::ManualClock>& ref() const { return clock_; }

 private:
  explicit ScopedManualClock(std::shared_ptr<base::ManualClock> clock)
      : clock_(std::move(clock)), previous_(base::Clock::manual()) {
    base::Clock::install(clock_);
  }

  std::shared_ptr<base::ManualClock> clock_;
  std::shared_ptr<base::ManualClock> previous_;
};

}  // namespace testing_support
