#include "frame/ZETiledImageView.h"

#include "platform/gfx/Canvas.h"

ZETiledImageView::ZETiledImageView(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
}

ZETiledImageView::ZETiledImageView(gfx::Image image) : ui::View(gfx::Rect({0, 0}, image.size())) {
  image_ = std::move(image);
}

void ZETiledImageView::setImage(gfx::Image image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

void ZETiledImageView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
  ui::View::draw(canvas, rect);
  if (image_.isNull()) return;
  canvas.save();
  canvas.clipToRect(bounds());
  // Tiles of half the image's size: the tiling runs on a canvas scaled by one half.
  canvas.scaleBy(0.5, 0.5);
  gfx::Rect b = bounds();
  canvas.drawTiledImage(image_, {b.x() * 2, b.y() * 2, b.width() * 2, b.height() * 2});
  canvas.restore();
}
