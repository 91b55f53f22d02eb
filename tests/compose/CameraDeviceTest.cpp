// The shared camera: frame pacing on the clock, front and back switching, flash
// and torch guards, the blink sequence that stops the camera, and frames from the
// capture session reaching the main thread.

#include <gtest/gtest.h>

#include "CameraTestSupport.h"

namespace camera_test {
namespace {

struct CountingDelegate : ColorTrackingCameraDelegate {
  void processNewCameraFrame(const media::CaptureFrame& frame) override {
    ++frames;
    lastWidth = frame.width;
  }
  int frames = 0;
  int lastWidth = 0;
};

TEST_F(CameraTest, FramesCloserThan41MsToTheLastDeliveredOneAreDropped) {
  useCameras(1);
  auto& camera = ColorTrackingCamera::sharedInstance();
  CountingDelegate delegate;
  camera.setDelegate(&delegate);
  Frame f = frameFromUprightImage(patterned(6, 8));
  clock_->advance(0.041);
  camera.captureOutput(f.view());  // 41 ms after creation
  clock_->advance(0.040);
  camera.captureOutput(f.view());  // 40 ms: dropped
  clock_->advance(0.001);
  camera.captureOutput(f.view());  // 41 ms after the first
  EXPECT_EQ(delegate.frames, 2);
  // Far beyond what 32 bits of milliseconds hold: the steady clock keeps counting.
  clock_->advance(5'000'000.0);
  camera.captureOutput(f.view());
  EXPECT_EQ(delegate.frames, 3);
  camera.setDelegate(nullptr);
}

TEST_F(CameraTest, SessionHandsFramesToTheMainThreadAndDropsLateOnes) {
  useCameras(1);
  auto& camera = ColorTrackingCamera::sharedInstance();
  CountingDelegate delegate;
  camera.setDelegate(&delegate);
  camera.start();
  ASSERT_TRUE(devices_[0]->streaming());
  clock_->advance(1);
  Frame a = frameFromUprightImage(patterned(6, 8)), b = frameFromUprightImage(patterned(10, 12));
  devices_[0]->deliver(a.view());
  devices_[0]->deliver(b.view());  // the first still waits on the main loop: late, dropped
  EXPECT_EQ(delegate.frames, 0);
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(delegate.frames, 1);
  EXPECT_EQ(delegate.lastWidth, 8);
  camera.stop();
  EXPECT_FALSE(devices_[0]->streaming());
  camera.setDelegate(nullptr);
}

TEST_F(CameraTest, CameraTypeAndToggle) {
  useCameras(2);
  auto& camera = ColorTrackingCamera::sharedInstance();
  EXPECT_EQ(camera.currentDevicePosition(), 1);  // the back camera first
  EXPECT_TRUE(camera.isFrontCameraSupported());
  EXPECT_TRUE(camera.setCameraType(true));
  EXPECT_EQ(camera.currentDevicePosition(), 2);
  EXPECT_TRUE(camera.setCameraType(true));  // already there
  EXPECT_TRUE(camera.toggleCamera());
  EXPECT_EQ(camera.currentDevicePosition(), 1);
  EXPECT_TRUE(camera.setCameraType(false));
  EXPECT_EQ(camera.currentDevicePosition(), 1);

  useCameras(1);
  auto& single = ColorTrackingCamera::sharedInstance();
  EXPECT_FALSE(single.toggleCamera());
  EXPECT_FALSE(single.setCameraType(true));
  EXPECT_EQ(single.currentDevicePosition(), 1);

  useCameras(0);
  auto& none = ColorTrackingCamera::sharedInstance();
  EXPECT_FALSE(none.hasCamera());
  EXPECT_FALSE(none.setCameraType(false));
  EXPECT_EQ(none.getFocusPoint().x, 0);
}

TEST_F(CameraTest, FlashAndTorchGuards) {
  useCameras(1, /*flash=*/false);
  auto& plain = ColorTrackingCamera::sharedInstance();
  plain.setFlashMode(true);
  plain.torchOnOff(true);
  EXPECT_FALSE(plain.isFlashOn());
  EXPECT_EQ(devices_[0]->locks, 0);
  EXPECT_TRUE(devices_[0]->torchHistory.empty());

  useCameras(1, /*flash=*/true);
  auto& camera = ColorTrackingCamera::sharedInstance();
  camera.setFlashMode(true);
  EXPECT_TRUE(camera.isFlashOn());
  camera.torchOnOff(true);
  const int locks = devices_[0]->locks;
  camera.torchOnOff(true);  // already on: nothing
  EXPECT_EQ(devices_[0]->locks, locks);
  EXPECT_EQ(devices_[0]->torchHistory, std::vector<int>({1}));
}

TEST_F(CameraTest, StopWithFlashBlinksTwelveStepsThenStops) {
  useCameras(1, true);
  auto& camera = ColorTrackingCamera::sharedInstance();
  camera.start();
  camera.setFlashMode(true);
  camera.stopWithFlashBlink();
  advance(0.62);  // twelve steps of 0.05 s
  EXPECT_EQ(devices_[0]->torchHistory,
            std::vector<int>({1, 0, 1, 0, 1, 0}));  // only changes reach the device
  EXPECT_TRUE(camera.isRunning());
  advance(0.05);  // the thirteenth tick stops it
  EXPECT_FALSE(camera.isRunning());
  EXPECT_FALSE(camera.flashTimer().isActive());

  camera.start();
  camera.setFlashMode(false);
  camera.stopWithFlashBlink();
  EXPECT_FALSE(camera.isRunning());
}

}  // namespace
}  // namespace camera_test
