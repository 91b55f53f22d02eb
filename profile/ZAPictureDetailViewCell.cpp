/*
 * Lays out one page of the picture viewer: a still image is sized and centred by the two static
 * functions, and the resulting rectangle is handed to the zooming scroller as the frame of the
 * view it scales. Each way of changing the picture ends in the image overload of setPicture, so
 * layout and image stay in step.
 */
#include "profile/ZAPictureDetailViewCell.h"

#include <cmath>

#include "platform/ui/ImageCache.h"

ZAPictureDetailViewCell::ZAPictureDetailViewCell(const gfx::Rect& frame) : ui::View(frame) {
  scroll_ = std::make_shared<ZAZoomingScrollView>(bounds());
  scroll_->setZoomLimits(1.0, kMaximumZoom);
  scroll_->setCentresZoomedView(true);
  content_ = std::make_shared<ui::View>();
  content_->setBackgroundColor(gfx::Color::clear());
  imageView_ = std::make_shared<ui::ImageView>();
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  imageView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  content_->addSubview(imageView_);
  scroll_->addSubview(content_);
  addSubview(scroll_);
}

// A picture 640 by 960 on a screen 320 wide becomes 320 by 480; one 200 wide keeps its size, since
// small pictures are not enlarged.
gfx::Size ZAPictureDetailViewCell::showingImgSizeOfPic(const gfx::Image& image, double screenWidth) {
  if (image.isNull()) return {};
  gfx::Size s = image.size();
  if (s.width <= 0 || s.height <= 0) return {};
  if (s.width > screenWidth) return {screenWidth, s.height * screenWidth / s.width};
  return s;
}

gfx::Rect ZAPictureDetailViewCell::showingImgContentRect(const gfx::Image& image, gfx::Size screen) {
  gfx::Size d = showingImgSizeOfPic(image, screen.width);
  if (d.width <= 0 || d.height <= 0) return {};
  double x = screen.width > d.width ? std::floor((screen.width - d.width) / 2) : 0;
  // With 320 by 480 on a 320 by 568 screen y is 44. A picture taller than the screen starts at 0
  // and is scrolled.
  double y = screen.height > d.height ? std::floor((screen.height - d.height) / 2) : 0;
  return {x, y, d.width, d.height};
}

void ZAPictureDetailViewCell::setPicture(const ZAPictureDetailPicture& picture) {
  gfx::Image image = picture.image;
  if (image.isNull() && picture.gifData)
    if (auto decoded = ui::ImageCache::shared().decode(*picture.gifData)) image = *decoded;
  setPicture(image);
}

void ZAPictureDetailViewCell::setPicture(const gfx::Image& image) {
  imageView_->setImage(image);
  gfx::Rect shown = showingImgContentRect(image, bounds().size);
  scroll_->setZoomedView(content_, shown, shown.size);
}

void ZAPictureDetailViewCell::clearPicture() {
  scroll_->setZoomScale(1.0);
  setPicture(gfx::Image());
}

void ZAPictureDetailViewCell::resetScale() {
  scroll_->setZoomScale(1.0);
  // Copied first, because setPicture replaces the image held by the view it is read from.
  setPicture(gfx::Image(imageView_->image()));
}
