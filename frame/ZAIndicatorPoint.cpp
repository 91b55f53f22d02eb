/*
 * Paints a small dot in the middle of its bounds and asks for a redraw only when the colour really
 * changes.
 */
#include "frame/ZAIndicatorPoint.h"

#include "platform/gfx/Canvas.h"

ZAIndicatorPoint::ZAIndicatorPoint(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
}

void ZAIndicatorPoint::setPointColor(gfx::Color color) {
  if (color == pointColor_) return;
  pointColor_ = color;
  setNeedsDisplay();
}

void ZAIndicatorPoint::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  auto b = bounds();
  canvas.beginPath();
  // In a 4 by 4 view this square runs from (1, 1) to (3, 3).
  canvas.addEllipse({b.x() + b.width() / 2 - 1, b.y() + b.height() / 2 - 1, 2, 2});
  canvas.fill(pointColor_);
  canvas.beginPath();
  canvas.addEllipse({b.x() + b.width() / 2 - 1, b.y() + b.height() / 2 - 1, 2, 2});
  canvas.stroke(pointColor_);
}
