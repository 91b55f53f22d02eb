/*
 * Steps through a WYImage's frames with a single delayed call on the main run loop: changeKeyframe
 * advances the index, schedules the next call and passes the frame to the delegate. Starting,
 * resuming and changing frames first cancel the pending call, so two chains of calls never run
 * side by side.
 */
#include "frame/WYImageManager.h"

#include <algorithm>

#include "frame/WYImage.h"
#include "platform/base/RunLoop.h"

WYImageManager::~WYImageManager() { stopAnimating(); }

void WYImageManager::setAnimatedImage(std::shared_ptr<WYImage> image) {
  stopAnimating();
  currentFrameIndex_ = 0;
  animatedImage_ = image && !image->gifImages().empty() ? std::move(image) : nullptr;
}

double WYImageManager::delayOfFrame(std::size_t index) const {
  if (!animatedImage_ || index >= animatedImage_->frameDurations().size()) return kMinFrameDelay;
  // A duration of 0.2 shows for 0.3; one of 0.04 gives 0.06 and is raised to 0.1.
  return std::max(animatedImage_->frameDurations()[index] * 1.5, kMinFrameDelay);
}

void WYImageManager::schedule(double delay) {
  base::RunLoop::main().callLater(
      this, delay, [this] { changeKeyframe(); }, "changeKeyframe");
}

void WYImageManager::cancelPending() { base::RunLoop::main().cancelCalls(this); }

void WYImageManager::startAnimating() {
  if (animating_) return;
  cancelPending();
  if (!animatedImage_ || animatedImage_->frameDurations().empty()) return;
  animating_ = true;
  currentFrameIndex_ = 0;
  schedule(delayOfFrame(0));
}

void WYImageManager::changeKeyframe() {
  cancelPending();
  if (!animating_ || !animatedImage_) return;
  const auto& frames = animatedImage_->gifImages();
  ++currentFrameIndex_;
  if (currentFrameIndex_ >= frames.size()) currentFrameIndex_ = 0;
  // Scheduled before the delegate is told, so that a stop or pause made from changeImages cancels
  // this call too.
  schedule(delayOfFrame(currentFrameIndex_));
  if (!animatedImage_->decodeGIFFinished()) WYImage::decodeGIF(animatedImage_);
  if (delegate_) delegate_->changeImages(frames[currentFrameIndex_]);
}

void WYImageManager::pauseAnimating() { cancelPending(); }

void WYImageManager::resumeAnimating() {
  if (!animating_) return;
  cancelPending();
  schedule(kMinFrameDelay);
}

void WYImageManager::stopAnimating() {
  cancelPending();
  animating_ = false;
}
