#include "platform/base/ManualClock.h"

#include <algorithm>
#include <atomic>

#include "platform/base/RunLoop.h"

namespace base {
namespace {

// The furthest any manual clock has advanced. A new manual clock starts there at the
// earliest, so steady time never runs backwards for code that keeps time stamps
// across clocks (singletons that remember when something happened).
std::atomic<Clock::Duration::rep> g_highWater{0};

Clock::TimePoint startingPoint() {
  auto real = std::chrono::time_point_cast<Clock::Duration>(std::chrono::steady_clock::now());
  auto high = Clock::TimePoint(Clock::Duration(g_highWater.load()));
  return std::max(real, high);
}

void raiseHighWater(Clock::TimePoint t) {
  auto v = t.time_since_epoch().count();
  auto cur = g_highWater.load();
  while (cur < v && !g_highWater.compare_exchange_weak(cur, v)) {
  }
}

}  // namespace

ManualClock::ManualClock()
    : steady_(startingPoint()),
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
    raiseHighWater(steady_);
  }
  RunLoop::wakeAll();
}

void ManualClock::setWallTime(double secondsSince1970) {
  std::lock_guard lock(mutex_);
  wall_ = secondsSince1970;
}

}  // namespace base
