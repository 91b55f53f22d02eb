#pragma once

// The background step that decodes the frames of a WYImage after the first. All
// operations run on one serial queue, and only one is ever queued at a time. The
// operation decodes on the queue's thread and hands each finished frame to the main
// thread, which alone changes the image's lists. When nothing but the operation holds
// the image any more, decoding stops and the image goes back to its first frame.

#include <cstddef>
#include <memory>
#include <mutex>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Value.h"

class WYImage;

class WYImageDecodeGIFOperation : public std::enable_shared_from_this<WYImageDecodeGIFOperation> {
 public:
  // The shared decode queue, created on first use.
  static const std::shared_ptr<base::DispatchQueue>& decodeQueue();
  // Main thread: operations queued and not yet ended.
  static int pendingCount();
  // Main thread: queues an operation for the image.
  static void enqueue(const std::shared_ptr<WYImage>& image);

  WYImageDecodeGIFOperation() = default;
  ~WYImageDecodeGIFOperation();

  // Takes the image (or none) and marks it waiting. Main thread.
  void setGifImage(const std::shared_ptr<WYImage>& image);
  std::shared_ptr<WYImage> gifImage() const;
  // Clears the image's waiting mark and drops it, so that main() finds nothing to do. Main thread.
  void cancel();
  // Decodes; runs on the decode queue.
  void main();

 private:
  // What the decode thread reads, taken on the main thread when the image is set.
  base::DataRef data_;
  bool scaleFrames_ = false;
  std::size_t budget_ = 0;    // the picture memory budget, which all GIF frames share
  mutable std::mutex mutex_;  // cancel() may come while main() starts
  std::shared_ptr<WYImage> gifImage_;
};
