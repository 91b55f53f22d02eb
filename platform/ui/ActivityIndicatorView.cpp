/*
 * Draws a wheel of twelve fading spokes whose position is computed from the time since
 * startAnimating(). step() asks for a redraw and schedules itself again twelve times a second
 * while the wheel is animating and in a window. Moving to a window calls step() too, so the order
 * of starting and adding the view does not matter.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Renderer.h"

namespace ui {

// --- ActivityIndicatorView ---

namespace {
gfx::Color defaultColor(ActivityIndicatorView::Style style) {
  return style == ActivityIndicatorView::Style::Gray ? gfx::Color::rgba(0.5, 0.5, 0.5) : gfx::Color::white();
}
double side(ActivityIndicatorView::Style style) {
  return style == ActivityIndicatorView::Style::WhiteLarge ? 37 : 20;
}
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View(gfx::Rect(0, 0, side(style), side(style))), style_(style), color_(defaultColor(style)) {
  setUserInteractionEnabled(false);
  // Matches the initial state, stopped with hidesWhenStopped_ set; startAnimating() shows the
  // view.
  setHidden(true);
}

void ActivityIndicatorView::setStyle(Style style) {
  style_ = style;
  // A colour given through setColor() is replaced by the style's own, so set the style first.
  color_ = defaultColor(style);
  gfx::Rect f = frame();
  setFrame({f.origin, {side(style), side(style)}});
}

// The scheduled call captures a bare this, so it must be gone before the object is.
ActivityIndicatorView::~ActivityIndicatorView() { base::RunLoop::main().cancelCalls(this); }

void ActivityIndicatorView::step() {
  auto& loop = base::RunLoop::main();
  // Drops a pending call first: step() is also entered from startAnimating() and
  // didMoveToWindow(), and without this two chains of calls would run side by side.
  loop.cancelCalls(this);
  if (!animating_ || !window()) return;
  setNeedsDisplay();
  loop.callLater(this, 1.0 / 12, [this] { step(); });
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  // A repeated start keeps startTime_, so a turning wheel does not jump back.
  if (animating_) return;
  animating_ = true;
  startTime_ = base::Clock::now();
  setHidden(false);
  step();
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  base::RunLoop::main().cancelCalls(this);
  setNeedsDisplay();
  if (hidesWhenStopped_) setHidden(true);
}

gfx::Size ActivityIndicatorView::sizeThatFits(gfx::Size) const { return {side(style_), side(style_)}; }

void ActivityIndicatorView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  // Twelve spokes; the brightest one steps round once a second.
  gfx::Rect b = bounds();
  // After 0.25 s this is floor(0.25 * 12) = 3, and after a full second it wraps to 0. A stopped
  // wheel that stays visible has spoke 0 brightest.
  int lead =
      animating_
          ? static_cast<int>(std::floor((base::Clock::toSeconds(base::Clock::now() - startTime_)) * 12)) % 12
          : 0;
  double cx = b.midX(), cy = b.midY(), outer = b.width() / 2, inner = outer * 0.45;
  for (int i = 0; i < 12; ++i) {
    double angle = i * std::numbers::pi / 6;
    // Steps since the spoke was the leading one; adding 12 keeps the remainder from going
    // negative. With lead 3, spoke 3 has age 0 and full alpha, spoke 2 age 1, and spoke 4 age 11
    // with 1 - 11/14, about 0.21 of it.
    int age = (lead - i + 12) % 12;
    gfx::Color c = color_.withAlpha(color_.a * (1.0 - age / 14.0));
    // Sine for x and minus cosine for y put spoke 0 at the top and run clockwise.
    Renderer::drawLine(canvas, {cx + inner * std::sin(angle), cy - inner * std::cos(angle)},
                       {cx + outer * std::sin(angle), cy - outer * std::cos(angle)}, outer * 0.2, c);
  }
}

}  // namespace ui
