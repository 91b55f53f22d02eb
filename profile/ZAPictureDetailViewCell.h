#pragma once

// One page of the paging picture viewer: the picture fitted to the screen's width
// and centred, zoomed on its own by pinch from 1 to 5 times and kept centred while
// it zooms. A GIF's first frame stands for it.

#include <memory>

#include "feed/ZAPictureDetailViewing.h"
#include "platform/ui/ImageView.h"
#include "profile/ZAZoomingScrollView.h"

class ZAPictureDetailViewCell : public ui::View {
 public:
  static constexpr double kMaximumZoom = 5.0;

  explicit ZAPictureDetailViewCell(const gfx::Rect& frame);

  void setPicture(const ZAPictureDetailPicture& picture);
  void setPicture(const gfx::Image& image);
  // Forgets the picture (a page far from the current one).
  void clearPicture();
  bool hasPicture() const { return !imageView_->image().isNull(); }
  const gfx::Image& picture() const { return imageView_->image(); }
  // Back to scale 1, the picture laid out again.
  void resetScale();
  double getZoomScale() const { return scroll_->zoomScale(); }
  ZAZoomingScrollView& zoomScroller() { return *scroll_; }
  ui::View& contentView() { return *content_; }

  // The size a picture is shown at on a screen `screenWidth` wide: the width is at
  // most the screen's and the height follows; zero for no picture or one with a
  // zero side, which then gets no layout.
  static gfx::Size showingImgSizeOfPic(const gfx::Image& image, double screenWidth);
  // That size centred on the screen (whole points); zero when the size has a zero side.
  static gfx::Rect showingImgContentRect(const gfx::Image& image, gfx::Size screen);

 private:
  std::shared_ptr<ZAZoomingScrollView> scroll_;
  std::shared_ptr<ui::View> content_;
  std::shared_ptr<ui::ImageView> imageView_;
};
