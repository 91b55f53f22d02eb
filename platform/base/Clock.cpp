/*
 * Answers time queries from the installed manual clock when there is one, and otherwise from
 * std::chrono. A query copies the shared_ptr under the mutex and reads the clock after unlocking,
 * so a clock removed meanwhile lives until the reading is done. Installing swaps the pointer first
 * and wakes the run loops afterwards.
 */
#include "platform/base/Clock.h"

#include <mutex>

#include "platform/base/ManualClock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"

namespace base {
namespace {

std::mutex& installedMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<ManualClock>& installed() {
  static Singleton<std::shared_ptr<ManualClock>> clock;
  return *clock;
}

}  // namespace

Clock::TimePoint Clock::now() {
  if (auto m = manual()) return m->steadyTime();
  return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

double Clock::nowSeconds() { return toSeconds(now().time_since_epoch()); }

double Clock::wallSeconds() {
  if (auto m = manual()) return m->wallTime();
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

void Clock::install(std::shared_ptr<ManualClock> clock) {
  {
    std::lock_guard lock(installedMutex());
    installed() = std::move(clock);
  }
  // Runs with the mutex released, since a woken loop that asks for the time takes the same mutex
  // in manual().
  RunLoop::wakeAll();
}

void Clock::uninstall() { install(nullptr); }

std::shared_ptr<ManualClock> Clock::manual() {
  std::lock_guard lock(installedMutex());
  return installed();
}

Clock::Duration Clock::toDuration(double seconds) {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

double Clock::toSeconds(Duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace base
