#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

class UIImage_CropSubImage {
 public:
  // That part of the image's bitmap (pixels), upright at scale 1; null when nothing of it is inside.
  static gfx::Image cropSubImageToRect(const gfx::Image& image, const gfx::Rect& rect);
};
