#pragma once

// A view that tiles its image over its bounds at half the image's size in each
// direction.

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

class ZETiledImageView : public ui::View {
 public:
  explicit ZETiledImageView(const gfx::Rect& frame = {});
  // Sized to the image, at the origin; the background keeps the view's default.
  explicit ZETiledImageView(gfx::Image image);

  const gfx::Image& image() const { return image_; }
  void setImage(gfx::Image image);
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  gfx::Image image_;
};
