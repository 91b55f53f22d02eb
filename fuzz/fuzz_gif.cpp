// libFuzzer target: GIF files frame by frame, as animated pictures are shown, and
// their first frame as a still picture, under a work budget that keeps every input
// quick: frames past it are refused, never decoded.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/GifDecoder.h"
#include "platform/gfx/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  gfx::ImageDecodeOptions options;
  options.maxPixels = 1 << 18;  // larger canvases only take time, and are refused by their size alone
  options.maxGifWork = 1 << 22;
  if (auto opened = gfx::GifDecoder::open(bytes, options)) {
    auto& decoder = *opened;
    const int counted = decoder->frameCount();
    int read = 0;
    base::Error error;
    // Every other frame skipped, as the animation reader does between the frames it keeps.
    auto step = [&]() -> bool {
      if (read % 2) {
        auto skipped = decoder->skip();
        if (!skipped) error = skipped.error();
        return skipped && *skipped;
      }
      auto frame = decoder->next();
      if (!frame) error = frame.error();
      return frame && frame->has_value();
    };
    while (read < 64 && step()) ++read;
    // Frames are counted up to the first damage, and every counted frame reads unless
    // the budget ended the decoding first.
    if (read < 64 && read < counted && error.domain.empty()) __builtin_trap();
    if (auto after = decoder->next(); error.code == gfx::Image::kTooLarge && after && *after)
      __builtin_trap();
  }
  (void)gfx::GifDecoder::decodeAll(bytes, 4, options);
  (void)gfx::Image::decode(bytes, options);
  return 0;
}
