#pragma once

// The one camera of the program: a capture session with one camera input, frames
// handed to a single delegate at most every 41 ms, flash, torch, focus and
// exposure, front and back switching, and the torch blink sequence that ends with
// the camera stopped. Main thread, except stop(), which may run on a background
// queue.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "platform/gfx/Geometry.h"
#include "platform/media/CaptureDevice.h"

class ColorTrackingCameraDelegate {
 public:
  virtual ~ColorTrackingCameraDelegate() = default;
  // The frame's pixels are valid during the call only.
  virtual void processNewCameraFrame(const media::CaptureFrame&) {}
};

class ColorTrackingCamera {
 public:
  static constexpr std::int64_t kFrameIntervalMs = 41;
  static constexpr const char* kStopBlinkSequence = "1,1,1,1,1,1,0,1,0,1,1,0";

  static ColorTrackingCamera& sharedInstance();
  // The same camera, for work that may outlive a purge (a stop on a background queue).
  static std::shared_ptr<ColorTrackingCamera> sharedRef();
  // Drops the shared camera (its session stops); the next access makes a new one.
  static void purgeSharedInstance();

  ColorTrackingCamera();
  ~ColorTrackingCamera();

  void start();
  void stop();
  // Frame delivery from the session (main thread).
  void captureOutput(const media::CaptureFrame& frame);

  unsigned cameraCount() const;
  unsigned micCount() const { return 0; }
  std::shared_ptr<media::CaptureDevice> cameraWithPosition(int position) const;
  std::shared_ptr<media::CaptureDevice> frontFacingCamera() const { return cameraWithPosition(2); }
  std::shared_ptr<media::CaptureDevice> backFacingCamera() const { return cameraWithPosition(1); }
  bool isFrontCameraSupported() const { return cameraCount() > 1; }
  int currentDevicePosition() const;
  bool hasCamera() const { return videoInput_ != nullptr; }

  bool toggleCamera();
  // true asks for the front camera, false for the back one.
  bool setCameraType(bool front);

  bool isFlashModeSupported() const;
  bool isFlashOn() const;
  void setFlashMode(bool on);
  void torchOnOff(bool on);
  void blinkFlash(const std::string& sequence);
  void tick();
  void stopWithFlashBlink();
  // The steps of a blink sequence ("1,0,1"): its comma-separated parts.
  static std::vector<std::string> flashSteps(const std::string& sequence);
  // Whether a step lights the torch: a number other than 0.
  static bool flashStepLit(const std::string& step);

  bool isFocusPointOfInterestSupported() const;
  bool isNeedFocusAdjusting() const;
  gfx::Point getFocusPoint() const;
  void setFocusPoint(gfx::Point point);
  int getCameraFocusMode() const;

  std::string getSessionPreset() const { return session_->sessionPreset(); }
  bool setSessionPreset(const std::string& preset);
  bool isRunning() const { return session_->isRunning(); }

  ColorTrackingCameraDelegate* delegate() const { return delegate_; }
  void setDelegate(ColorTrackingCameraDelegate* delegate) { delegate_ = delegate; }
  const base::Timer& flashTimer() const { return flashTimer_; }
  const std::vector<std::string>& seqArray() const { return seqArray_; }

 private:
  static std::int64_t nowMs();
  bool switchTo(const std::shared_ptr<media::CaptureDevice>& camera);

  std::shared_ptr<media::CaptureSession> session_;
  std::shared_ptr<media::CaptureDevice> videoInput_;
  std::int64_t lastDelegateTime_ = 0;
  ColorTrackingCameraDelegate* delegate_ = nullptr;
  base::Timer flashTimer_;
  std::vector<std::string> seqArray_;
  int timerSeq_ = 0;
  mutable std::mutex deviceMutex_;  // stop() runs on a background queue
};
