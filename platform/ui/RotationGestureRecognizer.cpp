/*
 * Stores the angle between two touches when the second lands, measures later moves against it to
 * drive the gesture state, and ends or fails on a lift.
 */
#include "platform/ui/RotationGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace ui {

// Needs two tracked touches; callers check the count first.
double RotationGestureRecognizer::angle() const {
  const auto& t = trackedTouches();
  auto a = t[0]->locationInView(nullptr), b = t[1]->locationInView(nullptr);
  return std::atan2(b.y - a.y, b.x - a.x);
}

void RotationGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  if (numberOfTouches() == 2) {
    initial_ = angle();
    rotation_ = 0;
  }
}

void RotationGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
  if (numberOfTouches() < 2) return;
  // Brings the difference into half a turn either way: from 3.0 to -3.0 is -6.0, which becomes
  // about 0.28.
  double r = angle() - initial_;
  while (r > std::numbers::pi) r -= 2 * std::numbers::pi;
  while (r < -std::numbers::pi) r += 2 * std::numbers::pi;
  rotation_ = r;
  if (state() == GestureState::Possible) {
    if (std::abs(r) >= 0.05) setState(GestureState::Began);
  } else if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Changed);
  }
}

void RotationGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Ended);
  } else if (state() == GestureState::Possible && numberOfTouches() <= 1) {
    setState(GestureState::Failed);
  }
}

}  // namespace ui
