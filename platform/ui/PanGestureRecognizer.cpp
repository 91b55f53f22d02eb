/*
 * Follows a drag and reports how far and how fast it has gone. The touch handlers keep the start
 * point, the latest point and the velocity of the last move in window coordinates, and the getters
 * convert them into a view's space when asked. A move of 10 points takes the state from Possible
 * to Began, later moves to Changed, and the lift to Ended, or to Failed if the drag never began.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/View.h"

namespace ui {

namespace {
// Converts the origin as well and subtracts it, so the view's position cancels out and the result
// is a difference, not a place.
gfx::Point vectorIn(const View* view, gfx::Point v) {
  if (!view) return v;
  auto a = view->convertPointFrom({0, 0}, nullptr);
  auto b = view->convertPointFrom(v, nullptr);
  return {b.x - a.x, b.y - a.y};
}
}  // namespace

gfx::Point PanGestureRecognizer::translationInView(const View* view) const {
  return vectorIn(view, {current_.x - start_.x, current_.y - start_.y});
}

void PanGestureRecognizer::setTranslation(gfx::Point translation, const View* view) {
  auto v = vectorIn(view, {1, 1});
  double sx = v.x != 0 ? translation.x / v.x : translation.x;
  double sy = v.y != 0 ? translation.y / v.y : translation.y;
  // Moves the start, not the touch: a translation of (0, 0) puts the start at the current point,
  // so the next reading counts from here.
  start_ = {current_.x - sx, current_.y - sy};
}

gfx::Point PanGestureRecognizer::velocityInView(const View* view) const { return vectorIn(view, velocity_); }

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  if (numberOfTouches() > 1) return;
  start_ = current_ = touches.front()->locationInView(nullptr);
  velocity_ = {0, 0};
  lastTime_ = touches.front()->timestamp();
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  auto p = touches.front()->locationInView(nullptr);
  double t = touches.front()->timestamp();
  double dt = t - lastTime_;
  // Two events with the same timestamp keep the earlier velocity, as dividing by zero would spoil
  // it.
  if (dt > 0) velocity_ = {(p.x - current_.x) / dt, (p.y - current_.y) / dt};
  lastTime_ = t;
  current_ = p;
  if (state() == GestureState::Possible) {
    if (std::hypot(p.x - start_.x, p.y - start_.y) >= 10) setState(GestureState::Began);
  } else if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Changed);
  }
}

void PanGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Ended);
  } else if (state() == GestureState::Possible) {
    setState(GestureState::Failed);
  }
}

}  // namespace ui
