/*
 * Makes the pictures and frames the camera tests feed in, and puts process-wide camera state in
 * order around each test. A picture from scene() is laid on its side and repacked as BGRA by
 * frameFromUprightImage(), ready for a fake device to stream. The shared camera, the device
 * lister, the orientation, GLProcessConfig and the GL view outlive a single test, so SetUp() and
 * TearDown() between them bring these back to a known state.
 */
#include "CameraTestSupport.h"

#include <numbers>

#include "compose/ProcessGLView.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Device.h"

namespace camera_test {

// A 64 × 85 picture becomes an 85 × 64 frame with 85 * 4 = 340 bytes a row and no padding, the
// stride Frame::view() reports.
Frame frameFromUprightImage(const gfx::Image& upright) {
  gfx::Image lying = upright.rotated(-1);
  Frame f{lying.pixelWidth(), lying.pixelHeight(), {}};
  f.bytes.resize(static_cast<std::size_t>(f.width) * f.height * 4);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      // Image pixels are premultiplied; the frame is written as opaque, so the plain colour is
      // needed.
      gfx::Rgba8 c = gfx::unpremultiply(lying.pixel(x, y));
      std::uint8_t* p = &f.bytes[(static_cast<std::size_t>(y) * f.width + x) * 4];
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      p[3] = 255;
    }
  return f;
}

gfx::Image scene(int width, int height) {
  gfx::Canvas canvas({static_cast<double>(width), static_cast<double>(height)}, 1);
  const double w = width, h = height;
  const gfx::Canvas::GradientStop sky[] = {{0, gfx::Color::hex(0x3A7BD5)}, {1, gfx::Color::hex(0xBFE3F7)}};
  canvas.drawLinearGradient({0, 0}, {0, h * 0.6}, sky);
  canvas.beginPath();
  canvas.addEllipse({w * 0.68, h * 0.08, w * 0.2, w * 0.2});
  canvas.fill(gfx::Color::hex(0xFFD23F));
  canvas.beginPath();
  canvas.moveTo({0, h * 0.62});
  canvas.curveTo({w * 0.3, h * 0.45}, {w * 0.6, h * 0.7}, {w, h * 0.5});
  canvas.lineTo({w, h});
  canvas.lineTo({0, h});
  canvas.closePath();
  canvas.fill(gfx::Color::hex(0x4E9A3A));
  canvas.fillRect({w * 0.18, h * 0.5, w * 0.3, h * 0.2}, gfx::Color::hex(0xE8D8B0));
  canvas.beginPath();
  canvas.moveTo({w * 0.14, h * 0.5});
  canvas.lineTo({w * 0.33, h * 0.38});
  canvas.lineTo({w * 0.52, h * 0.5});
  canvas.closePath();
  canvas.fill(gfx::Color::hex(0xB53A2D));
  canvas.fillRect({w * 0.29, h * 0.6, w * 0.08, h * 0.1}, gfx::Color::hex(0x6B4226));
  const std::uint32_t bars[] = {0xE53935, 0xFB8C00, 0xFDD835, 0x43A047,
                                0x1E88E5, 0x8E24AA, 0xFFFFFF, 0x000000};
  // Each bar is one unit too wide, so no gap shows when the width is not a multiple of 8; the next
  // bar covers the excess.
  for (int i = 0; i < 8; ++i)
    canvas.fillRect({w * i / 8, h * 0.82, w / 8 + 1, h * 0.1}, gfx::Color::hex(bars[i]));
  // A face-coloured disc for the skin filters.
  canvas.beginPath();
  canvas.addEllipse({w * 0.62, h * 0.56, w * 0.22, w * 0.26});
  canvas.fill(gfx::Color::hex(0xF1C8A8));
  return canvas.makeImage();
}

// Red and green wrap at 256 (x = 52 gives 260, stored as 4), but 5 and 3 are odd, so no two pixels
// within 256 × 256 share both.
gfx::Image patterned(int w, int h) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<std::size_t>(y) * w + x] =
          gfx::premultiply(static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 3),
                           static_cast<std::uint8_t>((x * 7 + y * 11) & 0xff), 255);
  return gfx::Image::fromPixels(w, h, std::move(px));
}

void CameraTest::SetUp() {
  compose_test::ComposeTest::SetUp();
  useCameras(0);
  ui::Device::setOrientation(ui::Device::kPortrait);
  auto& config = GLProcessConfig::sharedInstance();
  config.reset();
  config.resetEffectParameters();
  config.setDepthType(GLProcessConfig::kNoDepth);
  config.setIsDepthEnabled(false);
}

void CameraTest::TearDown() {
  // Waits at most 2 s for a camera still stopping, while the test's clock is in place and before
  // the shared camera is purged.
  base::RunLoop::current().runUntil([] { return !ColorTrackingCamera::sharedInstance().isRunning(); }, 2);
  compose_test::ComposeTest::TearDown();
  ColorTrackingCamera::purgeSharedInstance();
  media::CaptureDevice::setDeviceLister(nullptr);
  ui::Device::setOrientation(ui::Device::kPortrait);
  if (auto gl = ProcessGLView::sharedProcessGLView()) {
    // The shared view outlives this test's clock: a fade still running on it would be
    // timed by the next test's fresh clock and keep refusing touches there.
    gl->cancelAnimations();
    gl->removeFromSuperview();
  }
}

void CameraTest::useCameras(int count, bool flash) {
  // Purging first makes the next sharedInstance() a new camera, which then meets the new list.
  ColorTrackingCamera::purgeSharedInstance();
  devices_.clear();
  for (int i = 0; i < count; ++i)
    devices_.push_back(
        std::make_shared<FakeCaptureDevice>("fake" + std::to_string(i), i == 0 ? 1 : 2, flash));
  // The lister holds its own copy, so clearing devices_ later neither empties its list nor frees
  // the devices.
  auto devices = devices_;
  media::CaptureDevice::setDeviceLister([devices] {
    return std::vector<std::shared_ptr<media::CaptureDevice>>(devices.begin(), devices.end());
  });
}

}  // namespace camera_test
