#include "core/ZETimer.h"

std::shared_ptr<ZETimer> ZETimer::start(double seconds, std::function<void()> fire) {
  std::shared_ptr<ZETimer> timer(new ZETimer(std::move(fire)));
  // The run loop holds only a weak reference back, so the timer object's owner
  // decides its life.
  std::weak_ptr<ZETimer> weak = timer;
  timer->timer_ = base::Timer::every(seconds, [weak] {
    if (auto self = weak.lock()) self->time();
  });
  return timer;
}

ZETimer::~ZETimer() { timer_.cancel(); }

void ZETimer::invalidate() { timer_.cancel(); }

void ZETimer::time() {
  if (fire_) fire_();
}
