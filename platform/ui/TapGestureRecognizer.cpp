#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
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
  if (std::hypot(p.x - start_.x, p.y - start_.y) > 10) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (state() != GestureState::Possible) return;
  if (touches.front()->tapCount() >= taps_) {
    setState(GestureState::Ended);
    return;
  }
  auto weak =
      std::weak_ptr<GestureRecognizer>(std::static_pointer_cast<GestureRecognizer>(shared_from_this()));
  waitTimer_ = base::Timer::after(0.35, [weak] {
    auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
    if (self && self->state() == GestureState::Possible) self->setState(GestureState::Failed);
  });
}

void TapGestureRecognizer::reset() {
  waitTimer_.cancel();
  GestureRecognizer::reset();
}

}  // namespace ui
