/*
 * Cuts a pixel rectangle out of an image; fractions are dropped, so x 10.9 starts at 10.
 */
#include "core/UIImage_CropSubImage.h"

gfx::Image UIImage_CropSubImage::cropSubImageToRect(const gfx::Image& image, const gfx::Rect& rect) {
  gfx::Image part =
      image.cropped(int(rect.origin.x), int(rect.origin.y), int(rect.size.width), int(rect.size.height));
  return part.isNull() ? part : part.withScale(1).withOrientation(gfx::ImageOrientation::Up);
}
