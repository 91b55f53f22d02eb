/*
 * Keeps the gesture Possible from touch to touch until it ends or fails, with a timer limiting the
 * pause between taps.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

#include "platform/base/WeakCallback.h"

namespace ui {

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  // Without this, the wait begun by the previous tap could fail the gesture during this one.
  waitTimer_.cancel();
  if (static_cast<int>(numberOfTouches()) > touchesRequired_) {
    setState(GestureState::Failed);
    return;
  }
  start_ = touches.front()->locationInView(nullptr);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  if (state() != GestureState::Possible) return;
  auto p = touches.front()->locationInView(nullptr);
  // Measured in a straight line from the start: 6 across and 8 down is exactly 10 and still
  // passes.
  if (std::hypot(p.x - start_.x, p.y - start_.y) > 10) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (state() != GestureState::Possible) return;
  if (touches.front()->tapCount() >= taps_) {
    setState(GestureState::Ended);
    return;
  }
  // Too few taps so far, so the state stays Possible.
  waitTimer_ = base::Timer::after(0.35, base::weakly(this, [](TapGestureRecognizer& self) {
                                    if (self.state() == GestureState::Possible)
                                      self.setState(GestureState::Failed);
                                  }));
}

void TapGestureRecognizer::reset() {
  waitTimer_.cancel();
  GestureRecognizer::reset();
}

}  // namespace ui
