#pragma once

// The application's image-by-name lookup (installed for every caller of
// ui::BundleImages): it picks the high-resolution and tall-screen files itself and
// keeps decoded images in the shared image cache until a memory warning. Also
// orientation repair, scaling, tiling, cropping, greyscale and compression. Every
// canvas here is made at scale 1 (one pixel per point). Main thread only.

#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace gfx {
class Canvas;
}

class UIImage_Category {
 public:
  static gfx::Image imageNamed(const std::string& name) { return ImageNotCached(name); }
  static gfx::Image ImageNotCached(const std::string& name);
  // The same picture read anew each time and kept by the caller alone: for large
  // pictures of one screen, which then go with it.
  static gfx::Image imageUncached(const std::string& name);
  // The resource file to load for a name (see the .cpp for the order).
  static std::string bestImageForImageRes(const std::string& name);
  // That file, or its tall-screen variant on a tall screen when there is one.
  static std::string resourceFileForName(const std::string& name);
  static bool isExistsForRes(const std::string& relativeName);

  static gfx::Image fixOrientation(const gfx::Image& image);
  // Fitted, aspect kept and centred (whole points), into a transparent canvas.
  static gfx::Image scaleToSize(const gfx::Image& image, gfx::Size size);
  static gfx::Rect scaleToSizeRect(gfx::Size imageSize, gfx::Size size);
  static gfx::Image cutImage(const gfx::Image& image, gfx::Size size);
  static gfx::Image tiledToSize(const gfx::Image& image, gfx::Size size);
  static gfx::Image getRectImage(const gfx::Image& image, const gfx::Rect& rect);
  static gfx::Image convertToGrayscale(const gfx::Image& image);
  static gfx::Image compressedImageWithMaxPX(const gfx::Image& image, int maxPX);
  static gfx::Image createRoundedRectImage(const gfx::Image& image, gfx::Size size);
  // A rounded rectangle with corners of ovalWidth x ovalHeight; a plain one when either is 0.
  static void addRoundedRectToPath(gfx::Canvas& canvas, const gfx::Rect& rect, double ovalWidth,
                                   double ovalHeight);
};
