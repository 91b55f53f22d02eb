/*
 * Connects one capture device to a frame handler on the main run loop. running_ is what the caller
 * asked for and streaming_ what the device is doing; changes of preset, input or configuration go
 * through restartStreaming(), which brings the two together. Frames come in through deliver(),
 * which copies each accepted one and posts it, with at most one waiting at a time. The device is
 * started and stopped without the lock held, because deliver() takes that lock and may run on the
 * device's own thread.
 */
#include <cstring>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/media/CaptureDevice.h"

namespace media {

bool CaptureDevice::supportsPreset(const std::string& preset) const {
  return preset == kCaptureSessionPresetPhoto || preset == kCaptureSessionPresetHigh;
}

CaptureSession::CaptureSession() = default;

CaptureSession::~CaptureSession() {
  std::shared_ptr<CaptureDevice> device;
  {
    std::lock_guard lock(mutex_);
    if (streaming_) device = input_;
    streaming_ = false;
  }
  if (device) device->stopStreaming();
}

bool CaptureSession::canSetSessionPreset(const std::string& preset) const {
  std::lock_guard lock(mutex_);
  // Without an input any preset is taken; addInput() then refuses a device that does not support
  // it.
  return !input_ || input_->supportsPreset(preset);
}

void CaptureSession::setSessionPreset(const std::string& preset) {
  if (!canSetSessionPreset(preset)) return;
  {
    std::lock_guard lock(mutex_);
    preset_ = preset;
  }
  restartStreaming();
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDevice>& device) const {
  std::lock_guard lock(mutex_);
  // There is room for one input, so the present one must be removed before another is added.
  return device && !input_ && device->supportsPreset(preset_);
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDevice>& device) {
  if (!canAddInput(device)) return;
  {
    std::lock_guard lock(mutex_);
    input_ = device;
  }
  restartStreaming();
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDevice>& device) {
  std::shared_ptr<CaptureDevice> stopping;
  {
    std::lock_guard lock(mutex_);
    if (!device || input_ != device) return;
    if (streaming_) stopping = input_;
    streaming_ = false;
    input_.reset();
  }
  if (stopping) stopping->stopStreaming();
}

std::shared_ptr<CaptureDevice> CaptureSession::input() const {
  std::lock_guard lock(mutex_);
  return input_;
}

void CaptureSession::beginConfiguration() {
  std::lock_guard lock(mutex_);
  // While this is set restartStreaming() does nothing, so several changes cost one restart, at the
  // commit.
  configuring_ = true;
}

void CaptureSession::commitConfiguration() {
  {
    std::lock_guard lock(mutex_);
    configuring_ = false;
  }
  restartStreaming();
}

void CaptureSession::setFrameHandler(FrameHandler handler) {
  std::lock_guard lock(mutex_);
  handler_ = handler ? std::make_shared<FrameHandler>(std::move(handler)) : nullptr;
}

void CaptureSession::startRunning() {
  {
    std::lock_guard lock(mutex_);
    if (running_) return;
    // Stays set without an input; a device added later then starts at once.
    running_ = true;
  }
  restartStreaming();
}

void CaptureSession::stopRunning() {
  std::shared_ptr<CaptureDevice> device;
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    running_ = false;
    if (streaming_) device = input_;
    streaming_ = false;
  }
  if (device) device->stopStreaming();
}

bool CaptureSession::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

// Brings the device's streaming in line with the session: on while running with
// an input and not in the middle of a configuration change, at the current preset.
void CaptureSession::restartStreaming() {
  std::shared_ptr<CaptureDevice> device;
  std::string preset;
  bool wasStreaming = false;
  {
    std::lock_guard lock(mutex_);
    if (configuring_) return;
    device = input_;
    preset = preset_;
    wasStreaming = streaming_;
    streaming_ = false;
  }
  // A device already streaming is stopped first, as a preset is only handed over at the start.
  if (wasStreaming && device) device->stopStreaming();
  bool running;
  {
    std::lock_guard lock(mutex_);
    // Read again because stopRunning() may have been called while the device was stopping.
    running = running_;
  }
  if (!running || !device) return;
  // Weak, so that a device holding on to the sink does not keep the session alive.
  std::weak_ptr<CaptureSession> weak = weak_from_this();
  bool started = device->startStreaming(preset, [weak](const CaptureFrame& frame) {
    if (auto self = weak.lock()) self->deliver(frame);
  });
  std::lock_guard lock(mutex_);
  streaming_ = started;
}

void CaptureSession::deliver(const CaptureFrame& frame) {
  // A BGRA pixel takes 4 bytes, so a row 640 wide needs at least 2560; longer rows are accepted
  // with their padding.
  if (frame.width <= 0 || frame.height <= 0 || !frame.bgra || frame.bytesPerRow < frame.width * 4) return;
  {
    std::lock_guard lock(mutex_);
    if (framePending_ || !handler_ || !running_) return;  // late: the main thread is still busy
    framePending_ = true;
  }
  struct Copy {
    int width, height, bytesPerRow;
    std::vector<std::uint8_t> bytes;
  };
  auto copy = std::make_shared<Copy>(Copy{frame.width, frame.height, frame.bytesPerRow, {}});
  // The frame's memory is valid only during this call, so the posted task needs its own bytes.
  copy->bytes.assign(frame.bgra, frame.bgra + static_cast<std::size_t>(frame.bytesPerRow) * frame.height);
  std::weak_ptr<CaptureSession> weak = weak_from_this();
  base::RunLoop::main().post([weak, copy] {
    auto self = weak.lock();
    if (!self) return;
    std::shared_ptr<FrameHandler> handler;
    {
      std::lock_guard lock(self->mutex_);
      // Cleared before the stop check, or a frame caught by stopRunning() would block every later
      // one. It also comes before the handler runs, so the next frame can wait meanwhile.
      self->framePending_ = false;
      if (!self->running_) return;
      handler = self->handler_;
    }
    // Called without the lock, so the handler may use the session; the local pointer keeps it
    // alive if it is replaced during the call.
    if (handler) (*handler)({copy->width, copy->height, copy->bytesPerRow, copy->bytes.data()});
  });
}

}  // namespace media
