#pragma once

// Video capture: the cameras of the machine (Video4Linux2), a session that takes
// frames from one of them, and what a camera can be asked about flash, torch,
// focus and exposure. The first device counts as the back camera, the second as
// the front one. A webcam has no flash, torch or focus point; it says so.
//
// Frames arrive as 32-bit BGRA rows on the main run loop; a frame that arrives
// while the previous one still waits there is dropped (late frames discarded).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"

namespace media {

// One frame: valid only during the call that hands it over.
struct CaptureFrame {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  const std::uint8_t* bgra = nullptr;
};

class CaptureDevice {
 public:
  enum Position { kPositionUnspecified = 0, kPositionBack = 1, kPositionFront = 2 };
  enum FocusMode { kFocusLocked = 0, kAutoFocus = 1, kContinuousAutoFocus = 2 };
  using FrameSink = std::function<void(const CaptureFrame&)>;

  virtual ~CaptureDevice() = default;

  virtual std::string uniqueID() const = 0;
  virtual int position() const = 0;
  // Frame sizes of the two session presets this device gives.
  virtual bool supportsPreset(const std::string& preset) const;

  virtual bool hasFlash() const { return false; }
  virtual bool hasTorch() const { return false; }
  virtual bool isFlashModeSupported(int mode) const { return mode == 0; }
  virtual int flashMode() const { return 0; }
  virtual void setFlashMode(int) {}
  virtual bool isTorchModeSupported(int mode) const { return mode == 0; }
  virtual int torchMode() const { return 0; }
  virtual void setTorchMode(int) {}

  virtual bool isFocusModeSupported(int) const { return false; }
  virtual bool isFocusPointOfInterestSupported() const { return false; }
  virtual int focusMode() const { return kFocusLocked; }
  virtual void setFocusMode(int) {}
  virtual gfx::Point focusPointOfInterest() const { return {0.5, 0.5}; }
  virtual void setFocusPointOfInterest(gfx::Point) {}
  virtual bool isAdjustingFocus() const { return false; }
  virtual bool isExposureModeSupported(int) const { return false; }
  virtual bool isExposurePointOfInterestSupported() const { return false; }
  virtual void setExposureMode(int) {}
  virtual void setExposurePointOfInterest(gfx::Point) {}

  // Configuration of flash, torch, focus and exposure happens between these.
  virtual bool lockForConfiguration() { return true; }
  virtual void unlockForConfiguration() {}

  // Starts handing frames to `sink`, from any thread; false when the device
  // cannot stream (gone, busy, no usable format).
  virtual bool startStreaming(const std::string& preset, FrameSink sink) = 0;
  virtual void stopStreaming() = 0;

  // The video devices, in order. Tests install their own list.
  static std::vector<std::shared_ptr<CaptureDevice>> videoDevices();
  using DeviceLister = std::function<std::vector<std::shared_ptr<CaptureDevice>>()>;
  static void setDeviceLister(DeviceLister lister);  // empty: the machine's devices
};

// Session presets: the phone's names, as the camera asks for them.
inline constexpr const char* kCaptureSessionPresetPhoto = "AVCaptureSessionPresetPhoto";
inline constexpr const char* kCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline constexpr const char* kCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  using FrameHandler = std::function<void(const CaptureFrame&)>;
  CaptureSession();
  ~CaptureSession();

  std::string sessionPreset() const { return preset_; }
  bool canSetSessionPreset(const std::string& preset) const;
  void setSessionPreset(const std::string& preset);

  bool canAddInput(const std::shared_ptr<CaptureDevice>& device) const;
  void addInput(const std::shared_ptr<CaptureDevice>& device);
  void removeInput(const std::shared_ptr<CaptureDevice>& device);
  std::shared_ptr<CaptureDevice> input() const;

  void beginConfiguration();
  void commitConfiguration();

  // Frames on the main run loop; a frame still waiting there makes newer ones drop.
  void setFrameHandler(FrameHandler handler);
  // Thread-safe.
  void startRunning();
  void stopRunning();
  bool isRunning() const;

 private:
  void restartStreaming();
  void deliver(const CaptureFrame& frame);

  mutable std::mutex mutex_;
  std::string preset_ = kCaptureSessionPresetHigh;
  std::shared_ptr<CaptureDevice> input_;
  std::shared_ptr<FrameHandler> handler_;
  bool running_ = false;
  bool configuring_ = false;
  bool streaming_ = false;
  bool framePending_ = false;
};

}  // namespace media
