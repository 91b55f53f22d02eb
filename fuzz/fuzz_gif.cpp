// libFuzzer target: GIF files frame by frame, as animated pictures are shown, and
// their first frame as a still picture.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/GifDecoder.h"
#include "platform/gfx/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  gfx::ImageDecodeOptions options;
  options.maxPixels = 1 << 18;  // larger canvases only take time, and are refused by their size alone
  base::Error error;
  if (auto decoder = gfx::GifDecoder::open(bytes, &error, options)) {
    const int counted = decoder->frameCount();
    int read = 0;
    while (read < 16 && decoder->next(&error)) ++read;
    // Frames are counted up to the first damage, and every counted frame reads.
    if (read < 16 && read < counted && error.domain.empty()) __builtin_trap();
  }
  (void)gfx::GifDecoder::decodeAll(bytes, 4, &error, options);
  (void)gfx::Image::decode(bytes, &error, options);
  return 0;
}
