// libFuzzer target: PNG files as pictures from the server, the photo library and
// --picture reach the decoder.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  gfx::ImageDecodeOptions options;
  options.maxPixels = 1 << 18;  // larger pictures only take time, and are refused by their size alone
  auto image = gfx::ImageCodec::decodePng(bytes, options);
  if (!image && image.error().domain != gfx::Image::kErrorDomain) __builtin_trap();  // every refusal says why
  if (image) (void)image->orientedUp();
  return 0;
}
