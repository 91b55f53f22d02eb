/*
 * Draws a rounded track and over it a rounded fill, whose width is the view's width times the
 * progress.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Clock.h"
#include "platform/ui/Renderer.h"

namespace ui {

// --- ProgressView ---

ProgressView::ProgressView(Style style)
    : View(gfx::Rect(0, 0, 150, style == Style::Bar ? 11 : 9)), style_(style) {
  setUserInteractionEnabled(false);
}

void ProgressView::setProgress(double progress, bool) {
  // NaN is tested first because std::clamp would let it through; 1.5 becomes 1 and -0.2 becomes 0.
  progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
  setNeedsDisplay();
}

// A width of 0 or less means the current width is kept; the height depends on the style alone.
gfx::Size ProgressView::sizeThatFits(gfx::Size size) const {
  return {size.width > 0 ? size.width : bounds().width(), style_ == Style::Bar ? 11.0 : 9.0};
}

void ProgressView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  gfx::Rect b = bounds();
  double r = b.height() / 2;
  Renderer::drawRoundedBox(canvas, b, r, trackTint_, gfx::Color::clear());
  if (progress_ > 0)
    Renderer::drawRoundedBox(canvas, {b.x(), b.y(), b.width() * progress_, b.height()}, r, progressTint_,
                             gfx::Color::clear());
}

}  // namespace ui
