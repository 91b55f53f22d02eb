/*
 * Draws a rounded track with a round knob and flips the value when a touch ends inside. Code and
 * touch both go through setOn(), and only endTracking() sends value-changed.
 */
#include "platform/ui/Switch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Clock.h"
#include "platform/ui/Renderer.h"

namespace ui {

// --- Switch ---

Switch::Switch() : Control(gfx::Rect({0, 0}, kSize)) {}

Switch::Switch(const gfx::Rect& frame) : Control(gfx::Rect(frame.origin, kSize)) {}

void Switch::setOn(bool on, bool) {
  if (on_ == on) return;
  on_ = on;
  setNeedsDisplay();
}

void Switch::endTracking(bool inside) {
  if (!inside || !isEnabled()) return;
  setOn(!on_, true);
  sendActionsForControlEvents(kValueChanged);
}

void Switch::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  gfx::Rect b = bounds();
  double r = b.height() / 2;
  Renderer::drawRoundedBox(canvas, b, r, on_ ? onTint_ : gfx::Color::rgba(0.93, 0.93, 0.93),
                           gfx::Color::rgba(0.6, 0.6, 0.6));
  double knob = b.height() - 2;
  // At kSize the knob is 25 wide, so x is 1 when off and 79 - 25 - 1 = 53 when on.
  double x = on_ ? b.maxX() - knob - 1 : b.x() + 1;
  Renderer::drawRoundedBox(canvas, {x, b.y() + 1, knob, knob}, knob / 2, gfx::Color::white(),
                           gfx::Color::rgba(0.7, 0.7, 0.7));
}

}  // namespace ui
