/*
 * Sets up the crop screen's masks and paints their dimming from the shared crop rectangle, which
 * setCropRect replaces before asking for a redraw.
 */
#include "compose/ZECropPatView.h"

#include "platform/gfx/Canvas.h"

ZECropPatView::ZECropPatView(const gfx::Rect& frame) : ui::View(frame) {
  initialize();
  cropRect_ = {(frame.size.width - 280) / 2, (frame.size.height - 280) / 2, 280, 280};
}

void ZECropPatView::initialize() {
  setBackgroundColor(gfx::Color::clear());
  setOpaque(false);
  setUserInteractionEnabled(false);
}

void ZECropPatView::setCropRect(const gfx::Rect& rect) {
  cropRect_ = rect;
  setNeedsDisplay();
}

ZERectCropPatView::ZERectCropPatView(const gfx::Rect& frame) : ZECropPatView(frame) {
  cropRect_ = {0, 68, 320, 297};
  fixOutSize_ = {640, 594};
}

void ZERectCropPatView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  canvas.beginPath();
  canvas.addRect(bounds());
  canvas.addRect(cropRect_);
  // Even-odd filling leaves the hole: a point inside cropRect_ lies in both rectangles and stays
  // clear, while one outside it lies in a single rectangle and is dimmed.
  canvas.fill(gfx::Color::rgba(0, 0, 0, 0.5), gfx::Canvas::FillRule::EvenOdd);
  canvas.setLineWidth(1);
  canvas.beginPath();
  canvas.addRect(cropRect_);
  canvas.stroke(gfx::Color::rgba(1, 1, 1, 0.5));
}

ZERoundPatView::ZERoundPatView(const gfx::Rect& frame) : ZECropPatView(frame) {}

void ZERoundPatView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  // The radius comes from the width alone, so a 280 by 200 rectangle gives a circle 280 across
  // that reaches 40 points beyond its top and bottom.
  const double r = cropRect_.size.width / 2;
  gfx::Rect circle(cropRect_.midX() - r, cropRect_.midY() - r, 2 * r, 2 * r);
  canvas.beginPath();
  canvas.addRect(bounds());
  canvas.addEllipse(circle);
  canvas.fill(gfx::Color::rgba(0, 0, 0, 0.5), gfx::Canvas::FillRule::EvenOdd);
  canvas.setLineWidth(1);
  canvas.beginPath();
  canvas.addEllipse(circle);
  canvas.stroke(gfx::Color::rgba(1, 1, 1, 0.5));
}
