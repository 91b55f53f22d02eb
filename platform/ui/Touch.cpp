/*
 * Holds a touch's current and previous points in window coordinates and converts them only when a
 * caller asks for a view's space. The view it began on is held weakly, so a touch does not keep it
 * alive.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

Touch::Touch(Window* window, View* view, gfx::Point windowLocation, int tapCount, double timestamp)
    : window_(window),
      location_(windowLocation),
      previousLocation_(windowLocation),
      tapCount_(tapCount),
      timestamp_(timestamp) {
  if (view) view_ = base::weakFrom(view);
}

namespace {

gfx::Point fromWindow(const Window* window, gfx::Point p, const View* view) {
  if (!view || !window) return p;
  return view->convertPointFrom(p, window);
}

}  // namespace

gfx::Point Touch::locationInView(const View* view) const { return fromWindow(window_, location_, view); }

gfx::Point Touch::previousLocationInView(const View* view) const {
  return fromWindow(window_, previousLocation_, view);
}

void Touch::update(TouchPhase phase, gfx::Point windowLocation, double timestamp) {
  // Runs before location_ is overwritten; otherwise both points would match and the movement since
  // the last update would be lost.
  previousLocation_ = location_;
  location_ = windowLocation;
  phase_ = phase;
  timestamp_ = timestamp;
}

}  // namespace ui
