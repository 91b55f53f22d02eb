#include "platform/ui/PointerInput.h"

#include <algorithm>

#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace ui {

gfx::Point PointerInput::toPoints(const Window& window, gfx::Point pixel) const {
  gfx::Rect frame = window.frame(), bounds = window.bounds();
  return {pixel.x / scale_ - frame.x() + bounds.x(), pixel.y / scale_ - frame.y() + bounds.y()};
}

Window* PointerInput::liveWindow() const {
  auto window = window_.lock();
  return window ? window.get() : nullptr;
}

void PointerInput::press(Window& window, gfx::Point pixel, int clicks) {
  if (touch_) return;
  window_ = base::weakFrom(&window);
  touch_ = window.beginTouch(toPoints(window, pixel), std::max(1, clicks));
}

void PointerInput::drag(gfx::Point pixel) {
  Window* window = liveWindow();
  if (!touch_ || !window) return;
  window->moveTouch(touch_, toPoints(*window, pixel));
}

void PointerInput::release(gfx::Point pixel) {
  Window* window = liveWindow();
  auto touch = std::move(touch_);
  touch_.reset();
  if (touch && window) window->endTouch(touch, toPoints(*window, pixel));
}

void PointerInput::cancel() {
  Window* window = liveWindow();
  auto touch = std::move(touch_);
  touch_.reset();
  if (touch && window) window->cancelTouch(touch);
}

bool PointerInput::wheel(Window& window, gfx::Point pixel, double dx, double dy) {
  if (dx == 0 && dy == 0) return false;
  gfx::Point at = toPoints(window, pixel);
  View* view = window.hitTest(window.convertPointFrom(at, nullptr));
  for (; view; view = view->superview()) {
    auto* scroll = dynamic_cast<ScrollView*>(view);
    if (!scroll || !scroll->isScrollEnabled()) continue;
    // A pull under way takes every step until the wheel rests, back down included.
    if (scroll->isWheelPulling()) return scroll->wheelPull({0, dy * kWheelStep});
    gfx::Point from = scroll->contentOffset();
    gfx::Point lo = scroll->minContentOffset(), hi = scroll->maxContentOffset();
    gfx::Point to{std::clamp(from.x + dx * kWheelStep, lo.x, std::max(lo.x, hi.x)),
                  std::clamp(from.y - dy * kWheelStep, lo.y, std::max(lo.y, hi.y))};
    if (to == from) {
      // Up at the top of a list the wheel pulls the content down past it, as a
      // finger does to refresh. Sideways panels are left to an outer list.
      bool list = !scroll->isPagingEnabled() && scroll->contentSize().width <= scroll->bounds().width();
      if (dy > 0 && list && from.y <= lo.y && scroll->wheelPull({0, dy * kWheelStep})) return true;
      continue;  // at its end that way: an outer one may still move
    }
    scroll->setContentOffset(to, false);
    return true;
  }
  return false;
}

}  // namespace ui
