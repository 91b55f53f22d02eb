#pragma once

// A view that fills its area with copies of an image at the image's size,
// starting at its top left; the bars' backgrounds and patterned lines use it.
// (A small view of the screen frame's family, kept here because the input bars
// and cells of this folder stand on it.)

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

class ZATiledImageView : public ui::View {
 public:
  ZATiledImageView();
  explicit ZATiledImageView(const gfx::Rect& frame);
  // Sized to the image, at the origin.
  explicit ZATiledImageView(gfx::Image image);

  const gfx::Image& image() const { return image_; }
  void setImage(gfx::Image image);

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  gfx::Image image_;
};
