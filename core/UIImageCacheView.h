#pragma once

// A bitmap sized for a view (its frame at the screen's whole scale) that the view can
// be drawn into again and again, and turned into an image through an in-memory BMP.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

class UIImageCacheView {
 public:
  explicit UIImageCacheView(const ui::View& view);

  int width() const { return width_; }
  int height() const { return height_; }
  int scale() const { return scale_; }
  // The bitmap's bytes: red, green, blue, alpha (premultiplied), rows top-down.
  std::vector<std::uint8_t> rgba() const;
  gfx::Canvas& context() { return *context_; }

  gfx::Image createImageFormCache() const;

 private:
  int width_ = 0, height_ = 0, scale_ = 1;
  std::unique_ptr<gfx::Canvas> context_;
};
