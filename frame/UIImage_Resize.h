#pragma once

#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

class UIImage_Resize {
 public:
  // The stored pixels inside the rectangle; null when nothing of it is inside.
  static gfx::Image cropSubImageToRect(const gfx::Image& image, const gfx::Rect& rect);
  // A BMP file of the image drawn at that size (sides truncated): a 54-byte header
  // (height negative: top row first) and blue, green, red, alpha premultiplied
  // pixels. Empty when the size holds no pixel.
  static base::Bytes getBMPImageDataToSize(const gfx::Image& image, gfx::Size size);
};
