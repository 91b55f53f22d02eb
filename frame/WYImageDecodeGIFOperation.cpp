#include "frame/WYImageDecodeGIFOperation.h"

#include <algorithm>

#include "frame/WYImage.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/gfx/GifDecoder.h"
#include "platform/ui/ImageCache.h"

namespace {
int gPending = 0;  // main thread only
}  // namespace

const std::shared_ptr<base::DispatchQueue>& WYImageDecodeGIFOperation::decodeQueue() {
  static base::Singleton<std::shared_ptr<base::DispatchQueue>> queue(
      [] { return new std::shared_ptr(base::DispatchQueue::processWideSerial("GIF decode")); });
  return *queue;
}

int WYImageDecodeGIFOperation::pendingCount() { return gPending; }

void WYImageDecodeGIFOperation::enqueue(const std::shared_ptr<WYImage>& image) {
  auto operation = std::make_shared<WYImageDecodeGIFOperation>();
  operation->setGifImage(image);
  ++gPending;
  decodeQueue()->async([operation] { operation->main(); });
}

WYImageDecodeGIFOperation::~WYImageDecodeGIFOperation() = default;

std::shared_ptr<WYImage> WYImageDecodeGIFOperation::gifImage() const {
  std::lock_guard lock(mutex_);
  return gifImage_;
}

void WYImageDecodeGIFOperation::setGifImage(const std::shared_ptr<WYImage>& image) {
  std::lock_guard lock(mutex_);
  gifImage_ = image;
  data_ = image ? image->gifData() : nullptr;
  scaleFrames_ = false;
  budget_ = ui::ImageCache::shared().memoryBudget();
  if (image) {
    image->setWaitingInOperatorQueue(true);
    gfx::Size first = image->size();
    scaleFrames_ = first.width >= WYImage::kMaxFrameSide || first.height >= WYImage::kMaxFrameSide;
  }
}

void WYImageDecodeGIFOperation::cancel() {
  std::lock_guard lock(mutex_);
  if (gifImage_) gifImage_->setWaitingInOperatorQueue(false);
  gifImage_.reset();
}

void WYImageDecodeGIFOperation::main() {
  // The operation's own hold on the image. Everything that changes the image is
  // posted to the main thread, in order: frames first, then the end.
  std::shared_ptr<WYImage> image;
  {
    std::lock_guard lock(mutex_);
    image = std::move(gifImage_);
  }
  enum class End { Nothing, Finished, Abandoned };
  auto end = [&image](End how) {
    base::RunLoop::main().post([image = std::move(image), how] {
      --gPending;
      if (!image) return;
      image->setWaitingInOperatorQueue(false);
      if (how == End::Finished) image->setDecodeGIFFinished(true);
      if (how == End::Abandoned) image->abandonGIFImages();
    });
  };
  if (!image || !data_) return end(End::Nothing);
  // The decoder holds the canvas, what a restoring frame covered and the frame handed
  // out, each as large as the canvas: a canvas that would take them past the budget
  // keeps its first frame only.
  gfx::ImageDecodeOptions options;
  options.maxPixels = std::min<std::uint64_t>(options.maxPixels, budget_ / (3 * 4));
  auto opened = gfx::GifDecoder::open(*data_, options);
  if (!opened) return end(End::Finished);
  auto& decoder = *opened;
  const int count = decoder->frameCount();
  if (count <= 1) return end(End::Finished);

  const int kept = std::min(count, WYImage::kMaxFrames);
  int next = 0;  // index of the source frame that decoder->next() reads
  // Frames between the kept ones still go onto the canvas, but are not handed out.
  auto skipTo = [&](int index) {
    while (next < index) {
      if (auto skipped = decoder->skip(); !skipped || !*skipped) return false;
      ++next;
    }
    return true;
  };
  if (!skipTo(1)) return end(End::Finished);
  std::weak_ptr<WYImage> weak = image;
  for (int i = 1; i < kept; ++i) {
    if (image.use_count() == 1) return end(End::Abandoned);
    int source = count > WYImage::kMaxFrames
                     ? static_cast<int>(static_cast<long long>(count) * i / WYImage::kMaxFrames)
                     : i;
    if (!skipTo(source)) break;
    auto read = decoder->next();
    ++next;
    if (!read || !*read) break;  // damaged from here on: keep what was read
    const gfx::GifFrame* frame = &**read;
    gfx::Image picture = scaleFrames_ ? WYImage::fitted(frame->image) : frame->image;
    // Past the budget the picture plays the frames it has.
    const std::size_t bytes = WYImage::bytesOf(picture);
    if (!WYImage::reserveFrameBytes(bytes, budget_)) break;
    double duration = WYImage::frameDuration(frame->hasDelay, frame->delay);
    base::RunLoop::main().post([weak, picture = std::move(picture), duration, bytes] {
      if (auto target = weak.lock())
        target->appendFrame(picture, duration, true);
      else
        WYImage::releaseFrameBytes(bytes);
    });
  }
  end(End::Finished);
}
