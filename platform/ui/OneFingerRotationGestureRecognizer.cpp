/*
 * Reports a turn as separate steps, not a running total: each move stores the angle since the
 * previous one in rotation_ before it sets the state, so the new step is already in place when the
 * state changes.
 */
#include "platform/ui/OneFingerRotationGestureRecognizer.h"

#include <cmath>
#include <numbers>

#include "platform/ui/View.h"

namespace ui {

double OneFingerRotationGestureRecognizer::angleOfFinger() const {
  const View* v = view();
  if (!v || trackedTouches().empty()) return 0;
  gfx::Point p = trackedTouches()[0]->locationInView(v);
  gfx::Rect b = v->bounds();
  // In bounds of 100 by 100 at the origin, a finger at (50, 100) gives atan2(50, 0), a quarter
  // turn.
  return std::atan2(p.y - (b.y() + b.height() / 2), p.x - (b.x() + b.width() / 2));
}

void OneFingerRotationGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  if (numberOfTouches() > 1) {
    if (state() == GestureState::Began || state() == GestureState::Changed)
      setState(GestureState::Cancelled);
    else
      setState(GestureState::Failed);
    return;
  }
  last_ = angleOfFinger();
  rotation_ = 0;
}

void OneFingerRotationGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
  if (numberOfTouches() != 1) return;
  double now = angleOfFinger();
  // atan2 jumps between pi and -pi, so the difference is wrapped: from 3.1 to -3.1 is -6.2, which
  // becomes about 0.08.
  double d = now - last_;
  while (d > std::numbers::pi) d -= 2 * std::numbers::pi;
  while (d <= -std::numbers::pi) d += 2 * std::numbers::pi;
  last_ = now;
  rotation_ = d;
  if (state() == GestureState::Possible)
    setState(GestureState::Began);
  else if (state() == GestureState::Began || state() == GestureState::Changed)
    setState(GestureState::Changed);
}

void OneFingerRotationGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    // Cleared so that the last step is not read again at the end.
    rotation_ = 0;
    setState(GestureState::Ended);
  } else if (state() == GestureState::Possible) {
    setState(GestureState::Failed);
  }
}

void OneFingerRotationGestureRecognizer::reset() {
  GestureRecognizer::reset();
  last_ = 0;
  rotation_ = 0;
}

}  // namespace ui
