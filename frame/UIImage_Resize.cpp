/*
 * Cuts a pixel rectangle out of an image, or redraws the image at a given size and returns it as
 * BMP bytes.
 */
#include "frame/UIImage_Resize.h"

#include <cmath>

#include "platform/gfx/Canvas.h"

gfx::Image UIImage_Resize::cropSubImageToRect(const gfx::Image& image, const gfx::Rect& rect) {
  return image.cropped(int(rect.origin.x), int(rect.origin.y), int(rect.size.width), int(rect.size.height));
}

base::Bytes UIImage_Resize::getBMPImageDataToSize(const gfx::Image& image, gfx::Size size) {
  // A side of 0.9 becomes 0 and yields no bytes; 10.7 is drawn as 10.
  gfx::Size whole{std::trunc(size.width), std::trunc(size.height)};
  if (whole.width < 1 || whole.height < 1 || image.isNull()) return {};
  gfx::Canvas canvas(whole, 1);
  canvas.drawImage(image, {{0, 0}, whole});
  gfx::Image bitmap = canvas.makeImage();
  if (bitmap.isNull()) return {};
  return bitmap.encodeBmp();
}
