// libFuzzer target: JPEG files with their EXIF orientation, as pictures from the
// server, the photo library and --picture reach the decoder.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  // The EXIF block on its own: the decoder reads it only when the pixels decode.
  (void)gfx::ImageCodec::jpegOrientation(bytes);
  gfx::ImageDecodeOptions options;
  options.maxPixels = 1 << 18;  // larger pictures only take time, and are refused by their size alone
  auto image = gfx::ImageCodec::decodeJpeg(bytes, options);
  if (!image && image.error().domain != gfx::Image::kErrorDomain) __builtin_trap();  // every refusal says why
  if (image) (void)image->orientedUp();
  return 0;
}
