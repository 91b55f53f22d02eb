#pragma once

// A GIF picture that shows at once with its first frame while the other frames are
// decoded in the background, one GIF at a time, on the GIF decode queue. Frames
// are decoded off the main thread but handed over to it: the frame and duration
// lists are only ever read and changed on the main thread, so a player can read them
// while decoding goes on.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Result.h"
#include "platform/base/Value.h"
#include "platform/gfx/Image.h"

class WYImageDecodeGIFOperation;

class WYImage : public base::Object {
 public:
  // A picture made from bytes: an animated GIF, or an ordinary still image.
  struct Picture {
    std::shared_ptr<WYImage> animated;
    std::optional<gfx::Image> still;
    explicit operator bool() const { return animated || still; }
  };

  static constexpr int kMaxFrames = 50;
  static constexpr double kMaxFrameSide = 200;

  // GIF data with other than exactly one frame gives an animated image; anything
  // else that decodes gives a still image; undecodable data gives an error.
  static base::Result<Picture> imageWithData(const base::Bytes& data);
  // Queues the decoding of the remaining frames when no other GIF is decoding and
  // this one is neither finished nor already waiting.
  static void decodeGIF(const std::shared_ptr<WYImage>& image);

  WYImage();
  ~WYImage() override;

  // The first frame's size, in points.
  gfx::Size size() const;
  // The image does not present itself as an animation of its own: a player plays it.
  double duration() const { return 0; }

  bool decodeGIFFinished() const { return decodeGIFFinished_; }
  void setDecodeGIFFinished(bool finished);
  bool waitingInOperatorQueue() const { return waitingInOperatorQueue_; }
  void setWaitingInOperatorQueue(bool waiting) { waitingInOperatorQueue_ = waiting; }
  const std::vector<double>& frameDurations() const { return frameDurations_; }
  const std::vector<gfx::Image>& gifImages() const { return gifImages_; }
  const base::DataRef& gifData() const { return gifData_; }
  double totalDuration() const { return totalDuration_; }

  // Main thread: adds one decoded frame. Its memory counts towards framesBytes(): taken
  // now, or already taken by reserveFrameBytes() when `reserved`.
  void appendFrame(const gfx::Image& frame, double duration, bool reserved = false);
  // Main thread: drops every frame but the first.
  void abandonGIFImages();

  // What the frames of every animated picture alive take in memory together. Frames
  // after the first are decoded only while this stays within the picture memory
  // budget, so a GIF of many large frames, or many GIFs, show their first frames and
  // stop there instead of growing without bound.
  static std::size_t framesBytes();
  // Any thread: takes `bytes` for a frame about to be decoded; false, and nothing
  // taken, when that would go past `budget`.
  static bool reserveFrameBytes(std::size_t bytes, std::size_t budget);
  static void releaseFrameBytes(std::size_t bytes);
  static std::size_t bytesOf(const gfx::Image& frame);

  // Fits a frame into kMaxFrameSide x kMaxFrameSide, keeping its aspect ratio, without
  // interpolation.
  static gfx::Image fitted(const gfx::Image& frame);
  // A frame's display time as the GIF stores it (no lower limit), single precision.
  static double frameDuration(bool hasDelay, double delay);

 private:
  bool decodeGIFFinished_ = false;
  bool waitingInOperatorQueue_ = false;
  std::vector<double> frameDurations_;
  std::vector<gfx::Image> gifImages_;
  base::DataRef gifData_;
  double totalDuration_ = 0;
  std::size_t bytes_ = 0;  // what its frames count in framesBytes()
};
