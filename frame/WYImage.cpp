/*
 * Turns image bytes into a still picture, or into an animated one that holds its first frame at
 * once and leaves the rest to a queued operation. Every frame's bytes count in one process-wide
 * total: appendFrame adds them or takes over a reservation, and abandonGIFImages and the
 * destructor give them back. The GIF data stays with the image until decoding is marked finished.
 */
#include "frame/WYImage.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "frame/WYImageDecodeGIFOperation.h"
#include "platform/gfx/GifDecoder.h"
#include "platform/gfx/ImageCodec.h"

namespace {
// Atomic because the decode queue reserves bytes here while the main thread adds and releases
// them.
std::atomic<std::size_t> gFramesBytes{0};
}  // namespace

WYImage::WYImage() = default;
WYImage::~WYImage() { releaseFrameBytes(bytes_); }

std::size_t WYImage::framesBytes() { return gFramesBytes.load(); }

bool WYImage::reserveFrameBytes(std::size_t bytes, std::size_t budget) {
  std::size_t held = gFramesBytes.load();
  do {
    // Comparing with budget - held avoids an overflow in held + bytes, and the first test keeps
    // that subtraction from wrapping. With 90 of 100 held, 10 more fit and 11 do not. A failed
    // exchange reloads held, so the test runs again.
    if (held > budget || bytes > budget - held) return false;
  } while (!gFramesBytes.compare_exchange_weak(held, held + bytes));
  return true;
}

void WYImage::releaseFrameBytes(std::size_t bytes) { gFramesBytes -= bytes; }

std::size_t WYImage::bytesOf(const gfx::Image& frame) {
  return std::size_t(std::max(0, frame.pixelWidth())) * std::size_t(std::max(0, frame.pixelHeight())) * 4;
}

double WYImage::frameDuration(bool hasDelay, double delay) {
  return hasDelay ? static_cast<double>(static_cast<float>(delay)) : 0.0;
}

gfx::Image WYImage::fitted(const gfx::Image& frame) {
  double w = frame.pixelWidth(), h = frame.pixelHeight();
  if (w <= 0 || h <= 0) return frame;
  // The smaller factor makes both sides fit: 400 x 100 gives min(0.5, 2), so 200 x 50. Small
  // frames grow: 100 x 50 becomes 200 x 100.
  double f = std::min(kMaxFrameSide / w, kMaxFrameSide / h);
  // The small allowance keeps 300 x (200 / 300) from coming out as 199.
  int fw = std::max(1, static_cast<int>(w * f + 1e-9)), fh = std::max(1, static_cast<int>(h * f + 1e-9));
  if (fw == frame.pixelWidth() && fh == frame.pixelHeight()) return frame;
  return frame.scaled(fw, fh, gfx::Image::Interpolation::None);
}

base::Result<WYImage::Picture> WYImage::imageWithData(const base::Bytes& data) {
  std::span<const std::uint8_t> bytes(data.data(), data.size());
  Picture picture;
  if (gfx::ImageCodec::sniff(bytes) != gfx::ImageCodec::Format::Gif) {
    picture.still = TAVELO_TRY(gfx::Image::decode(bytes));
    return picture;
  }
  auto decoder = TAVELO_TRY(gfx::GifDecoder::open(bytes));
  if (decoder->frameCount() == 1) {
    picture.still = TAVELO_TRY(gfx::Image::decode(bytes));
    return picture;
  }
  auto first = TAVELO_TRY(decoder->next());
  if (!first) return gfx::imageError(gfx::Image::kCorrupt, "GIF has no frames");
  auto image = std::make_shared<WYImage>();
  gfx::Image frame = first->image;
  // The size test keeps small frames as they are, since fitted() would enlarge them.
  if (frame.pixelWidth() > kMaxFrameSide || frame.pixelHeight() > kMaxFrameSide) frame = fitted(frame);
  image->appendFrame(frame, frameDuration(first->hasDelay, first->delay));
  // Must be set before decodeGIF, because the operation takes its reference to the data when it is
  // queued.
  image->gifData_ = std::make_shared<const base::Bytes>(data);
  decodeGIF(image);
  picture.animated = std::move(image);
  return picture;
}

void WYImage::decodeGIF(const std::shared_ptr<WYImage>& image) {
  // A request made while any GIF is pending is dropped, not remembered; WYImageManager asks again
  // at each frame change until decoding has finished.
  if (!image || WYImageDecodeGIFOperation::pendingCount() > 0 || image->decodeGIFFinished_ ||
      image->waitingInOperatorQueue_)
    return;
  WYImageDecodeGIFOperation::enqueue(image);
}

gfx::Size WYImage::size() const { return gifImages_.empty() ? gfx::Size{} : gifImages_.front().size(); }

void WYImage::setDecodeGIFFinished(bool finished) {
  decodeGIFFinished_ = finished;
  if (finished) {
    gifData_.reset();
    waitingInOperatorQueue_ = false;
  }
}

void WYImage::appendFrame(const gfx::Image& frame, double duration, bool reserved) {
  const std::size_t bytes = bytesOf(frame);
  if (!reserved) gFramesBytes += bytes;
  bytes_ += bytes;
  frameDurations_.push_back(duration);
  gifImages_.push_back(frame);
  totalDuration_ += duration;
}

void WYImage::abandonGIFImages() {
  if (gifImages_.size() <= 1) return;
  std::size_t dropped = 0;
  // Starts at 1 because the first frame stays and remains counted.
  for (std::size_t i = 1; i < gifImages_.size(); ++i) dropped += bytesOf(gifImages_[i]);
  releaseFrameBytes(dropped);
  bytes_ -= dropped;
  gifImages_.resize(1);
}
