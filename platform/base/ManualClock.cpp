#include "platform/base/ManualClock.h"

#include "platform/base/RunLoop.h"

namespace base {

ManualClock::ManualClock()
    : steady_(std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now())),
      wall_(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()) {}

ManualClock::ManualClock(double wallSeconds) : ManualClock() { wall_ = wallSeconds; }

Clock::TimePoint ManualClock::steadyTime() const {
  std::lock_guard lock(mutex_);
  return steady_;
}

double ManualClock::wallTime() const {
  std::lock_guard lock(mutex_);
  return wall_;
}

void ManualClock::advance(double seconds) { advance(toDuration(seconds)); }

void ManualClock::advance(Duration d) {
  if (d < Duration::zero()) d = Duration::zero();  // steady time never runs backwards
  {
    std::lock_guard lock(mutex_);
    steady_ += d;
    wall_ += toSeconds(d);
  }
  RunLoop::wakeAll();
}

void ManualClock::setWallTime(double secondsSince1970) {
  std::lock_guard lock(mutex_);
  wall_ = secondsSince1970;
}

}  // namespace base
