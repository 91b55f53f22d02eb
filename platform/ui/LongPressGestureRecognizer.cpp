/*
 * The first touch records where it landed and starts a timer; after that the press is a race
 * between the timer, which moves the state to Began, and too much movement or a lift, which fail
 * it. Ending, cancelling and resetting all stop the timer.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace ui {

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  if (numberOfTouches() > 1) return;
  start_ = touches.front()->locationInView(nullptr);
  // The timer's callback holds a weak reference, so a pending press does not keep the recognizer
  // alive.
  auto weak = std::weak_ptr<GestureRecognizer>(base::sharedFrom<GestureRecognizer>(this));
  timer_ = base::Timer::after(duration_, [weak] {
    auto self = weak.lock();
    if (self && self->state() == GestureState::Possible && self->numberOfTouches() > 0) {
      static_cast<LongPressGestureRecognizer&>(*self).setState(GestureState::Began);
    }
  });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  auto p = touches.front()->locationInView(nullptr);
  if (state() == GestureState::Possible) {
    // The limit itself still passes: with 10 allowed, a drift of (6, 8) is exactly 10, while (8,
    // 8), about 11.3, fails.
    if (std::hypot(p.x - start_.x, p.y - start_.y) > movement_) {
      timer_.cancel();
      setState(GestureState::Failed);
    }
  } else if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Changed);
  }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  timer_.cancel();
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Ended);
  } else if (state() == GestureState::Possible) {
    setState(GestureState::Failed);
  }
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
  timer_.cancel();
  GestureRecognizer::touchesCancelled(touches, event);
}

void LongPressGestureRecognizer::reset() {
  timer_.cancel();
  GestureRecognizer::reset();
}

}  // namespace ui
