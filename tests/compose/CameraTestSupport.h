#pragma once

// Test doubles of the camera: a capture device that records what it is asked and
// streams frames the test hands it, and a picture to photograph.

#include <cstdint>
#include <string>
#include <vector>

#include "ComposeTestSupport.h"
#include "compose/ColorTrackingCamera.h"
#include "compose/GLProcessConfig.h"
#include "platform/gfx/Image.h"
#include "platform/media/CaptureDevice.h"

namespace camera_test {

class FakeCaptureDevice : public media::CaptureDevice {
 public:
  FakeCaptureDevice(std::string id, int position, bool flash)
      : id_(std::move(id)), position_(position), flash_(flash) {}

  std::string uniqueID() const override { return id_; }
  int position() const override { return position_; }
  bool hasFlash() const override { return flash_; }
  bool hasTorch() const override { return flash_; }
  bool isFlashModeSupported(int mode) const override { return flash_ || mode == 0; }
  int flashMode() const override { return flashMode_; }
  void setFlashMode(int mode) override { flashMode_ = mode; }
  bool isTorchModeSupported(int mode) const override { return flash_ || mode == 0; }
  int torchMode() const override { return torchMode_; }
  void setTorchMode(int mode) override {
    torchMode_ = mode;
    torchHistory.push_back(mode);
  }
  bool lockForConfiguration() override {
    ++locks;
    return true;
  }
  bool startStreaming(const std::string&, FrameSink sink) override {
    sink_ = std::move(sink);
    ++starts;
    return true;
  }
  void stopStreaming() override { sink_ = nullptr; }
  bool streaming() const { return sink_ != nullptr; }
  // Hands a frame to the session as the camera's thread would.
  void deliver(const media::CaptureFrame& frame) {
    if (sink_) sink_(frame);
  }

  int locks = 0;
  int starts = 0;
  std::vector<int> torchHistory;

 private:
  std::string id_;
  int position_;
  bool flash_;
  int flashMode_ = 0;
  int torchMode_ = 0;
  FrameSink sink_;
};

// A BGRA frame, kept with its bytes.
struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;
  media::CaptureFrame view() const { return {width, height, width * 4, bytes.data()}; }
};

// An upright picture as the back camera of a phone held upright delivers it:
// turned a quarter counter-clockwise, rows along the long side.
Frame frameFromUprightImage(const gfx::Image& upright);
// A small scene: sky, sun, hills, a house, colour bars; `width` × `height` upright.
gfx::Image scene(int width, int height);
// Pixels that each tell their own place.
gfx::Image patterned(int width, int height);

class CameraTest : public compose_test::ComposeTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Installs cameras (none, one or two) before the shared camera is made.
  void useCameras(int count, bool flash = false);

  std::vector<std::shared_ptr<FakeCaptureDevice>> devices_;
};

}  // namespace camera_test
