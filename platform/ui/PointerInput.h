#pragma once

// The mouse as a finger: a press of the main button begins a touch where the
// pointer is, dragging moves it and the release ends it, so taps, pans and scroll
// views see what a finger would give them (a drag becomes a pan or a scroll once it
// passes the recognisers' own threshold). The wheel scrolls the nearest scroll view
// under the pointer that can still move that way; up at the top of a list it pulls
// the content down as a finger would (see ScrollView::wheelPull). Positions come in the desktop
// window's pixels, divided by the window's scale, and are taken into the
// coordinates of the window they touch, wherever it stands on the screen.

#include <memory>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Touch.h"

namespace ui {

class Window;

class PointerInput {
 public:
  // Points scrolled by one step of the wheel.
  static constexpr double kWheelStep = 40;

  explicit PointerInput(double scale) : scale_(scale > 0 ? scale : 1) {}

  // A press while a touch is down ends nothing and begins nothing.
  void press(Window& window, gfx::Point pixel, int clicks = 1);
  // Moves the touch; nothing while no button is down.
  void drag(gfx::Point pixel);
  void release(gfx::Point pixel);
  // The window lost the pointer (focus gone, window hidden): the touch is cancelled.
  void cancel();
  bool isPressed() const { return touch_ != nullptr; }

  // Wheel steps: positive `dy` turns away from the user and shows what lies above,
  // positive `dx` shows what lies to the right. Answers whether a scroll view moved.
  bool wheel(Window& window, gfx::Point pixel, double dx, double dy);

 private:
  // The desktop window shows the whole screen; `window` stands at its frame there.
  gfx::Point toPoints(const Window& window, gfx::Point pixel) const;
  Window* liveWindow() const;

  double scale_;
  TouchRef touch_;
  std::weak_ptr<Window> window_;
};

}  // namespace ui
