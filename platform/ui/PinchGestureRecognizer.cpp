/*
 * Compares the distance between the first two tracked touches with the distance when the second
 * went down, and drives the gesture's state from that ratio.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

namespace ui {

double PinchGestureRecognizer::distance() const {
  const auto& t = trackedTouches();
  if (t.size() < 2) return 0;
  auto a = t[0]->locationInView(nullptr), b = t[1]->locationInView(nullptr);
  return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  if (numberOfTouches() == 2) {
    initial_ = distance();
    scale_ = 1;
  }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
  // initial_ is 0 before a second touch, or when both landed on the same point, and there is no
  // ratio to take then.
  if (numberOfTouches() < 2 || initial_ <= 0) return;
  scale_ = distance() / initial_;
  if (state() == GestureState::Possible) {
    // Touches that start 200 points apart begin the gesture at about 210 or 190.
    if (std::abs(scale_ - 1) >= 0.05) setState(GestureState::Began);
  } else if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Changed);
  }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  // Lifting either finger ends a pinch that has begun.
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Ended);
  } else if (state() == GestureState::Possible && numberOfTouches() <= 1) {
    setState(GestureState::Failed);
  }
}

}  // namespace ui
