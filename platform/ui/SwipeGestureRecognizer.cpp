/*
 * Judges a swipe only when the touch lifts, by comparing its end with the start point kept in
 * start_.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  if (numberOfTouches() == 1) start_ = touches.front()->locationInView(nullptr);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (state() != GestureState::Possible) return;
  auto p = touches.front()->locationInView(nullptr);
  double dx = p.x - start_.x, dy = p.y - start_.y;
  unsigned went = 0;
  // 60 across and 20 down counts as kRight; 60 across and 40 down fits neither axis and fails.
  if (std::abs(dx) >= 50 && std::abs(dx) > 2 * std::abs(dy)) went = dx > 0 ? kRight : kLeft;
  if (std::abs(dy) >= 50 && std::abs(dy) > 2 * std::abs(dx)) went = dy > 0 ? kDown : kUp;
  setState((went & direction_) ? GestureState::Ended : GestureState::Failed);
}

}  // namespace ui
