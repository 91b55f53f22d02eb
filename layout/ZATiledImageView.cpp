/*
 * Repeats one image over a view's whole area and redraws when the image changes.
 */
#include "layout/ZATiledImageView.h"

#include "platform/gfx/Canvas.h"

ZATiledImageView::ZATiledImageView() : ZATiledImageView(gfx::Rect()) {}

ZATiledImageView::ZATiledImageView(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
}

ZATiledImageView::ZATiledImageView(gfx::Image image) : ZATiledImageView(gfx::Rect({0, 0}, image.size())) {
  setImage(std::move(image));
}

void ZATiledImageView::setImage(gfx::Image image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

void ZATiledImageView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
  ui::View::draw(canvas, rect);
  if (image_.isNull()) return;
  canvas.save();
  // Only the asked part is painted, but the tiles are laid from the full bounds, so a partial
  // redraw keeps the pattern aligned.
  canvas.clipToRect(rect);
  canvas.drawTiledImage(image_, bounds());
  canvas.restore();
}
