#pragma once

// Plays a WYImage: switches frames on timed calls of the main run loop and hands
// each frame to its delegate. Main thread only.

#include <cstdint>
#include <memory>

#include "platform/gfx/Image.h"

class WYImage;

class WYImageManagerDelegate {
 public:
  virtual ~WYImageManagerDelegate() = default;
  virtual void changeImages(const gfx::Image& frame) = 0;
};

class WYImageManager {
 public:
  // A frame shows for its duration times 1.5, and at least this long.
  static constexpr double kMinFrameDelay = 0.1;

  WYImageManager() = default;
  ~WYImageManager();
  WYImageManager(const WYImageManager&) = delete;
  WYImageManager& operator=(const WYImageManager&) = delete;

  // Stops playing and starts over at frame 0; a null image leaves the player empty.
  void setAnimatedImage(std::shared_ptr<WYImage> image);
  const std::shared_ptr<WYImage>& animatedImage() const { return animatedImage_; }

  void startAnimating();
  void stopAnimating();
  // Holds the current frame; animating stays on so that resumeAnimating() continues.
  void pauseAnimating();
  void resumeAnimating();
  void changeKeyframe();

  bool isAnimating() const { return animating_; }
  WYImageManagerDelegate* delegate() const { return delegate_; }
  // Not owned: the delegate owns the player.
  void setDelegate(WYImageManagerDelegate* delegate) { delegate_ = delegate; }
  std::uint32_t currentFrameIndex() const { return currentFrameIndex_; }

  // How long frame k stays before the next one.
  double delayOfFrame(std::size_t index) const;

 private:
  void schedule(double delay);
  void cancelPending();

  bool animating_ = false;
  WYImageManagerDelegate* delegate_ = nullptr;
  std::uint32_t currentFrameIndex_ = 0;
  std::shared_ptr<WYImage> animatedImage_;
};
