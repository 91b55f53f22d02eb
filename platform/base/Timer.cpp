/*
 * Schedules timers on the calling thread's run loop and answers questions from the state that the
 * handles share; an empty handle reads as inactive.
 */
#include "platform/base/Timer.h"

#include "platform/base/RunLoop.h"

namespace base {

Timer Timer::after(double seconds, Callback callback) {
  return RunLoop::current().addTimer(seconds, std::move(callback), false);
}

Timer Timer::every(double interval, Callback callback) {
  return RunLoop::current().addTimer(interval, std::move(callback), true);
}

void Timer::cancel() {
  if (!state_) return;
  // The state holds its loop weakly; once the loop is gone, only the flag is left to clear.
  if (auto loop = state_->loop.lock()) {
    loop->cancelTimer(state_);
  } else {
    state_->active = false;
  }
}

bool Timer::isActive() const { return state_ && state_->active; }

bool Timer::repeats() const { return state_ && state_->repeats; }

double Timer::interval() const { return state_ ? Clock::toSeconds(state_->interval) : 0; }

}  // namespace base
