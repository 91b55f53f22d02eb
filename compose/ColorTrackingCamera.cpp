/*
 * Runs one capture session with one camera input, passes thinned-out frames to a delegate and
 * drives the camera's flash, torch, focus and exposure. The constructor wires the session but does
 * not run it; start() does. Settings go to the device between lockForConfiguration and
 * unlockForConfiguration and are dropped when the lock is refused. Because stop() may run on
 * another thread, videoInput_ is replaced under deviceMutex_ once the camera is in use. A blink
 * sequence is played by a timer through tick(), which ends by calling stop().
 */
#include "compose/ColorTrackingCamera.h"

#include <chrono>

#include "platform/base/Clock.h"
#include "platform/base/Singleton.h"

namespace {

base::SharedSlot<ColorTrackingCamera>& sharedSlot() {
  static base::Singleton<base::SharedSlot<ColorTrackingCamera>> camera;
  return *camera;
}

}  // namespace

// Yields at least one part, as the text after the last comma is also added: "1,,0" gives "1", ""
// and "0", and an empty sequence gives one empty step.
std::vector<std::string> ColorTrackingCamera::flashSteps(const std::string& sequence) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = sequence.find(',', start);
    parts.push_back(sequence.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

bool ColorTrackingCamera::flashStepLit(const std::string& step) {
  // std::stoi throws on empty, non-numeric or out-of-range text; such a step counts as dark, so a
  // malformed sequence cannot break the timer callback.
  try {
    return std::stoi(step) != 0;
  } catch (...) {
    return false;
  }
}

std::shared_ptr<ColorTrackingCamera> ColorTrackingCamera::sharedRef() {
  return sharedSlot().get([] { return std::make_shared<ColorTrackingCamera>(); });
}

// The reference is good only until purgeSharedInstance; work that may run longer has to hold
// sharedRef.
ColorTrackingCamera& ColorTrackingCamera::sharedInstance() { return *sharedRef(); }

// Empties the slot only. The camera is destroyed when the last holder of a sharedRef lets go.
void ColorTrackingCamera::purgeSharedInstance() { sharedSlot().take(); }

// Milliseconds on the steady clock, in 64 bits: wall time in 32 bits wraps and
// jumps with clock changes, and frames would stop passing until it caught up.
std::int64_t ColorTrackingCamera::nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(base::Clock::now().time_since_epoch()).count();
}

ColorTrackingCamera::ColorTrackingCamera() : session_(std::make_shared<media::CaptureSession>()) {
  std::shared_ptr<media::CaptureDevice> back;
  // The loop does not stop at a match, so of several back cameras the last one listed is taken.
  for (const auto& d : media::CaptureDevice::videoDevices())
    if (d->position() == media::CaptureDevice::kPositionBack) back = d;
  if (session_->canSetSessionPreset(media::kCaptureSessionPresetPhoto))
    session_->setSessionPreset(media::kCaptureSessionPresetPhoto);
  if (back && session_->canAddInput(back)) {
    session_->addInput(back);
    videoInput_ = back;
  }
  session_->setFrameHandler([this](const media::CaptureFrame& frame) { captureOutput(frame); });
  // Counting starts now, so frames of the first 41 ms are not delivered.
  lastDelegateTime_ = nowMs();
}

ColorTrackingCamera::~ColorTrackingCamera() {
  // The timer and the frame handler both capture this, so they are disconnected before the members
  // go away.
  flashTimer_.cancel();
  session_->setFrameHandler(nullptr);
  session_->stopRunning();
}

void ColorTrackingCamera::start() {
  if (!session_->isRunning()) session_->startRunning();
}

void ColorTrackingCamera::stop() {
  if (session_->isRunning()) session_->stopRunning();
  std::shared_ptr<media::CaptureDevice> device;
  {
    // The lock covers only the copy of the pointer. The copy keeps the device alive while it is
    // configured, even if the main thread switches cameras meanwhile.
    std::lock_guard lock(deviceMutex_);
    device = videoInput_;
  }
  if (!device || !device->lockForConfiguration()) return;
  // Undoes what setFocusPoint left behind, so the next start does not keep an old focus point.
  // This runs even if the session was already stopped.
  if (device->isFocusModeSupported(media::CaptureDevice::kContinuousAutoFocus)) {
    device->setFocusMode(media::CaptureDevice::kContinuousAutoFocus);
    if (device->isFocusPointOfInterestSupported()) device->setFocusPointOfInterest({0.5, 0.5});
  }
  if (device->isExposureModeSupported(2)) {
    device->setExposureMode(2);
    if (device->isExposurePointOfInterestSupported()) device->setExposurePointOfInterest({0.5, 0.5});
  }
  device->unlockForConfiguration();
}

void ColorTrackingCamera::captureOutput(const media::CaptureFrame& frame) {
  const std::int64_t now = nowMs();
  // With frames every 33 ms and one delivered at 0, the frame at 33 is dropped and the one at 66
  // passes. The time is taken before the delegate runs, so its own work counts towards the
  // interval.
  if (now - lastDelegateTime_ < kFrameIntervalMs) return;
  if (delegate_) delegate_->processNewCameraFrame(frame);
  lastDelegateTime_ = now;
}

unsigned ColorTrackingCamera::cameraCount() const {
  return static_cast<unsigned>(media::CaptureDevice::videoDevices().size());
}

std::shared_ptr<media::CaptureDevice> ColorTrackingCamera::cameraWithPosition(int position) const {
  for (const auto& d : media::CaptureDevice::videoDevices())
    if (d->position() == position) return d;
  return nullptr;
}

int ColorTrackingCamera::currentDevicePosition() const {
  std::lock_guard lock(deviceMutex_);
  return videoInput_ ? videoInput_->position() : media::CaptureDevice::kPositionUnspecified;
}

bool ColorTrackingCamera::switchTo(const std::shared_ptr<media::CaptureDevice>& camera) {
  if (!camera) return false;
  // Removal and addition form one configuration change. The old input goes first because the
  // session holds one camera, and it is put back if the new one is not accepted.
  session_->beginConfiguration();
  auto old = videoInput_;
  session_->removeInput(old);
  if (session_->canAddInput(camera)) {
    session_->addInput(camera);
    // Only the write needs the lock: stop() may be reading on another thread, while the unlocked
    // reads share the main thread with this write.
    std::lock_guard lock(deviceMutex_);
    videoInput_ = camera;
  } else if (old) {
    session_->addInput(old);
  }
  session_->commitConfiguration();
  return true;
}

bool ColorTrackingCamera::toggleCamera() {
  if (cameraCount() < 2) return false;
  switch (currentDevicePosition()) {
    case media::CaptureDevice::kPositionFront:
      return switchTo(backFacingCamera());
    case media::CaptureDevice::kPositionBack:
      return switchTo(frontFacingCamera());
    // No camera, or one of unspecified position, has no opposite side to switch to.
    default:
      return false;
  }
}

bool ColorTrackingCamera::setCameraType(bool front) {
  const int position = currentDevicePosition();
  const int wanted = front ? media::CaptureDevice::kPositionFront : media::CaptureDevice::kPositionBack;
  // Tested before the camera count, so asking a single-camera device for the side it already uses
  // succeeds.
  if (position == wanted) return true;
  if (position != media::CaptureDevice::kPositionFront && position != media::CaptureDevice::kPositionBack)
    return false;
  if (cameraCount() < 2) return false;
  return switchTo(front ? frontFacingCamera() : backFacingCamera());
}

bool ColorTrackingCamera::isFlashModeSupported() const { return videoInput_ && videoInput_->hasFlash(); }

bool ColorTrackingCamera::isFlashOn() const { return videoInput_ && videoInput_->flashMode() == 1; }

void ColorTrackingCamera::setFlashMode(bool on) {
  auto device = videoInput_;
  if (!device || !device->hasFlash() || !device->isFlashModeSupported(on ? 1 : 0)) return;
  if (device->lockForConfiguration()) {
    device->setFlashMode(on ? 1 : 0);
    device->unlockForConfiguration();
  }
}

void ColorTrackingCamera::torchOnOff(bool on) {
  auto device = videoInput_;
  // Returns early when the torch is already in the wanted state, so a run of equal blink steps
  // touches the device once.
  if (!device || (device->torchMode() == 1) == on || !device->hasFlash() ||
      !device->isFlashModeSupported(on ? 1 : 0))
    return;
  if (device->lockForConfiguration()) {
    device->setTorchMode(on ? 1 : 0);
    device->unlockForConfiguration();
  }
}

void ColorTrackingCamera::blinkFlash(const std::string& sequence) {
  // A sequence still playing is replaced, and the new one begins at its first step.
  flashTimer_.cancel();
  seqArray_ = flashSteps(sequence);
  timerSeq_ = 0;
  // One step per 0.05 s: the 12 steps of kStopBlinkSequence take 0.6 s, and the 13th tick stops
  // the camera. The torch is left as the last step set it, hence the closing 0.
  flashTimer_ = base::Timer::every(0.05, [this] { tick(); });
}

void ColorTrackingCamera::tick() {
  if (timerSeq_ >= static_cast<int>(seqArray_.size())) {
    flashTimer_.cancel();
    flashTimer_ = {};
    seqArray_.clear();
    stop();
    return;
  }
  torchOnOff(flashStepLit(seqArray_[static_cast<std::size_t>(timerSeq_)]));
  ++timerSeq_;
}

// With the flash on, this returns while the session still runs; the stop follows when the blinking
// ends.
void ColorTrackingCamera::stopWithFlashBlink() {
  if (isFlashOn())
    blinkFlash(kStopBlinkSequence);
  else
    stop();
}

bool ColorTrackingCamera::isFocusPointOfInterestSupported() const {
  auto device = videoInput_;
  return session_->isRunning() && device && device->isFocusModeSupported(media::CaptureDevice::kAutoFocus) &&
         device->isFocusPointOfInterestSupported();
}

bool ColorTrackingCamera::isNeedFocusAdjusting() const {
  // The first test also establishes that videoInput_ is set, so the order matters.
  return isFocusPointOfInterestSupported() && videoInput_->isAdjustingFocus();
}

gfx::Point ColorTrackingCamera::getFocusPoint() const {
  return videoInput_ ? videoInput_->focusPointOfInterest() : gfx::Point{0, 0};
}

void ColorTrackingCamera::setFocusPoint(gfx::Point point) {
  auto device = videoInput_;
  if (!device || !device->lockForConfiguration()) return;
  // Focus and exposure are handled separately, so a camera that supports only one of them still
  // gets that one.
  if (device->isFocusModeSupported(media::CaptureDevice::kAutoFocus)) {
    device->setFocusMode(media::CaptureDevice::kAutoFocus);
    device->setFocusPointOfInterest(point);
  }
  if (device->isExposureModeSupported(1)) {
    device->setExposureMode(1);
    device->setExposurePointOfInterest(point);
  }
  device->unlockForConfiguration();
}

int ColorTrackingCamera::getCameraFocusMode() const { return videoInput_ ? videoInput_->focusMode() : 0; }

bool ColorTrackingCamera::setSessionPreset(const std::string& preset) {
  if (!session_->canSetSessionPreset(preset)) return false;
  session_->setSessionPreset(preset);
  return true;
}
