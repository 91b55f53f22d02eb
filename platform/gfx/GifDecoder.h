#pragma once

// Reads the frames of a GIF one at a time, each composited onto the picture's canvas
// as a player shows it (transparency and the three disposal methods honoured), with
// its delay. Frames are counted without decoding them. Input is untrusted: a damaged
// file ends with an error after the frames that could be read, and so does one that
// would cost more than the options' maxGifWork (kTooLarge then).

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gfx/Image.h"

struct GifFileType;

namespace gfx {

struct GifFrame {
  Image image;
  double delay = 0;       // seconds, as stored (hundredths), with no lower limit applied
  bool hasDelay = false;  // the frame had a graphic control block
};

class GifDecoder {
 public:
  // The data is copied. An error when the data is not a readable GIF or its canvas is larger than
  // the pixel limit.
  static base::Result<std::unique_ptr<GifDecoder>> open(std::span<const std::uint8_t> data,
                                                        const ImageDecodeOptions& options = {});
  ~GifDecoder();
  GifDecoder(const GifDecoder&) = delete;
  GifDecoder& operator=(const GifDecoder&) = delete;

  int canvasWidth() const { return width_; }
  int canvasHeight() const { return height_; }
  // Number of frames in the data (those before any damage).
  int frameCount() const;
  // The next frame; nothing at the end, an error on damage (nothing after it).
  base::Result<std::optional<GifFrame>> next();
  // Goes past the next frame without handing it out (the canvas still takes it, for
  // the frames after it); false at the end, an error on damage.
  base::Result<bool> skip();

  // Reads up to maxFrames frames; stops quietly at damage after the first frame, so
  // an error only when there is no frame.
  static base::Result<std::vector<GifFrame>> decodeAll(std::span<const std::uint8_t> data,
                                                       std::size_t maxFrames,
                                                       const ImageDecodeOptions& options = {});

 private:
  explicit GifDecoder(std::span<const std::uint8_t> data) : data_(data.begin(), data.end()) {}
  static GifFileType* openReader(std::span<const std::uint8_t> data, std::size_t* cursor, int* gifError);
  // Composites the next frame onto the canvas; false at the end or on damage.
  base::Result<bool> advance(bool handOut, GifFrame* frame);
  // Counts work against the budget; an error (and finished) when it would go past it.
  base::Result<> spend(std::uint64_t pixels);

  base::Bytes data_;  // a copy: the caller's bytes may go away while frames are read
  std::uint64_t maxPixels_ = 0;
  std::uint64_t maxWork_ = 0, work_ = 0;
  std::size_t cursor_ = 0;
  GifFileType* gif_ = nullptr;
  int width_ = 0, height_ = 0;
  bool finished_ = false;
  std::vector<std::uint32_t> canvas_;
  // What a frame that restores the canvas afterwards covered, as it was before it
  // (its rectangle only, clipped to the canvas).
  std::vector<std::uint32_t> saved_;
  int pendingDisposal_ = 0;
  // The last frame's rectangle, clipped to the canvas.
  int lastLeft_ = 0, lastTop_ = 0, lastWidth_ = 0, lastHeight_ = 0;
};

}  // namespace gfx
