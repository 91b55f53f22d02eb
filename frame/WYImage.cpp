#include "frame/WYImage.h"

#include <algorithm>
#include <cmath>

#include "frame/WYImageDecodeGIFOperation.h"
#include "platform/gfx/GifDecoder.h"
#include "platform/gfx/ImageCodec.h"

WYImage::WYImage() = default;
WYImage::~WYImage() = default;

double WYImage::frameDuration(bool hasDelay, double delay) {
  return hasDelay ? static_cast<double>(static_cast<float>(delay)) : 0.0;
}

gfx::Image WYImage::fitted(const gfx::Image& frame) {
  double w = frame.pixelWidth(), h = frame.pixelHeight();
  if (w <= 0 || h <= 0) return frame;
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
  if (frame.pixelWidth() > kMaxFrameSide || frame.pixelHeight() > kMaxFrameSide) frame = fitted(frame);
  image->appendFrame(frame, frameDuration(first->hasDelay, first->delay));
  image->gifData_ = std::make_shared<const base::Bytes>(data);
  decodeGIF(image);
  picture.animated = std::move(image);
  return picture;
}

void WYImage::decodeGIF(const std::shared_ptr<WYImage>& image) {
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

void WYImage::appendFrame(const gfx::Image& frame, double duration) {
  frameDurations_.push_back(duration);
  gifImages_.push_back(frame);
  totalDuration_ += duration;
}

void WYImage::abandonGIFImages() {
  if (gifImages_.size() > 1) gifImages_.resize(1);
}
