#pragma once

// The pan-and-zoom view of the crop screen: the photo under a fixed mask. One
// finger moves it, two pinch it (at half the rate in logarithmic terms); when the
// fingers lift it grows back to cover the crop rectangle and snaps to the nearer
// edge. The crop is the mask's rectangle in the source's own pixels.

#include <map>
#include <memory>
#include <string>

#include "compose/ZECropPatView.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"

struct TouchInfo {
  gfx::Point point;  // in the crop view's superview
};

class ZECropImageView : public ui::View {
 public:
  explicit ZECropImageView(const gfx::Rect& frame);

  void setCropPatView(std::shared_ptr<ZECropPatView> mask);
  ZECropPatView* cropPatView() const { return cropPatView_.get(); }
  void setCropSizeInScreen(const gfx::Rect& rect);
  const gfx::Rect& cropSizeInScreen() const { return cropSizeInScreen_; }
  void setCropImageSource(const gfx::Image& image);
  const gfx::Image& sourceImage() const { return sourceImage_; }
  const gfx::Rect& cropSizeInImage() const { return cropSizeInImage_; }
  ui::ImageView& srcImageView() { return *srcImageView_; }

  // The crop rectangle in the source's points and the cropped image; false (and
  // nothing changed) without a source.
  bool getCropResult(gfx::Rect* rect, gfx::Image* cropped, int type);
  gfx::Rect resultRectInSrcImage();

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  void fit();
  void settle();
  static std::string keyOf(const ui::Touch& touch);
  gfx::Point location(const ui::Touch& touch) const;

  std::shared_ptr<ZECropPatView> cropPatView_;
  std::shared_ptr<ui::ImageView> srcImageView_;
  gfx::Rect cropSizeInScreen_;
  gfx::Rect cropSizeInImage_;
  gfx::Image sourceImage_;
  std::map<std::string, TouchInfo> dicTouches_;
  // Keeps the touches alive while tracked, so their keys stay unique.
  std::map<std::string, ui::TouchRef> tracked_;
};
