#pragma once

// The one filter view: draws a camera frame or a still photo through one of the
// thirteen filter programs with the optional depth-of-field mask of the shared
// settings, on screen or into a finished image. Its gestures move and size the
// mask; a tap focuses the camera there. Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "compose/ColorTrackingGLView.h"
#include "compose/ZECameraFocusView.h"
#include "platform/media/CaptureDevice.h"
#include "platform/ui/GestureRecognizer.h"

class ProcessGLView : public ColorTrackingGLView {
 public:
  static constexpr int kUniformCount = 8;
  enum Uniform {
    kVideoFrame,
    kCoverFrame,
    kIsPreview,
    kMiddleType,
    kMiddlePoint,
    kRange,
    kType,
    kDepthEnable
  };
  using UniformTable = std::array<std::array<int, kUniformCount>, 13>;

  // Vertex tables: x, y pairs in strip order (bottom left, bottom right, top left, top right).
  static const float kCameraPreviewQuad[8];
  static const float kFullQuad[8];
  static const float kPhotoPreviewQuad[8];
  static const float kBackCameraTexCoords[8];
  static const float kFrontCameraTexCoords[8];

  struct FilterInfo {
    const char* program;
    const char* overlay;  // nullptr: none
    const char* title;    // nullptr: not offered in the panel
  };
  static const FilterInfo kFilters[13];

  // The shared view, made at (0, 0, 320, 480) when no screen holds one and let go
  // with the last screen that held it; nullptr when this machine has no OpenGL ES
  // (then there is no filtered picture to show).
  static std::shared_ptr<ProcessGLView> sharedProcessGLView();

  explicit ProcessGLView(const gfx::Rect& frame);
  ~ProcessGLView() override;

  bool loadShader(int filter, int value = 0);
  bool loadVertexShader(const std::string& vertex, const std::string& fragment, unsigned* program, int index);
  static bool compileShader(unsigned* shader, unsigned type, const std::string& file);
  static bool linkProgram(unsigned program);
  static bool validateProgram(unsigned program);

  // 0 when the picture is missing (logged; that draw goes without its overlay).
  unsigned setupTexture(const std::string& imageName);
  // A still photo, laid into the texture the way a camera frame lies in its own
  // (turned a quarter counter-clockwise), its longer side at most 1024 pixels.
  unsigned setupTextureFromImageRef(const gfx::Image& image);
  static gfx::Size stillTextureSize(int width, int height);
  // A camera frame as a texture (32-bit BGRA rows, possibly padded); `reuse`, when
  // not 0, is deleted first.
  static unsigned setupTextureFromFrame(const media::CaptureFrame& frame, unsigned reuse = 0);

  void drawGL(const float* vertices, unsigned frameTexture);
  gfx::Image saveImageFromGLView(gfx::Size size, unsigned frameTexture, int imageOrientation);
  void clearScreen();
  void clearScreenAndDraw();
  void convertDepthCenterToGLView(gfx::Point point);

  void setupGestures();
  void onMaskPinch(ui::GestureRecognizer& recognizer);
  void onMaskPan(ui::GestureRecognizer& recognizer);
  void onMaskTap(ui::GestureRecognizer& recognizer);
  void resetDisp();
  // Told after a mask gesture changed the settings, so a still picture can be
  // drawn again (a live preview redraws with its next frame anyway).
  void setMaskChangedHandler(std::function<void()> handler) { maskChanged_ = std::move(handler); }

  bool backVideo() const { return backVideo_; }
  void setBackVideo(bool back) { backVideo_ = back; }
  ZECameraFocusView& cameraFocusView() { return *cameraFocusView_; }
  unsigned program(int filter) const { return filter >= 0 && filter < 13 ? programs_[filter] : 0; }
  unsigned overlayTexture(int filter) const;
  static const UniformTable& uniforms();

  // Which draws a test may count: programs linked and overlays loaded.
  int programLoads() const { return programLoads_; }
  int overlayLoads() const { return overlayLoads_; }

 private:
  std::array<unsigned, 13> programs_{};
  std::array<unsigned, 4> overlays_{};  // ids 8 to 11
  std::array<bool, 4> overlayMissing_{};
  unsigned emptyOverlay_ = 0;
  bool backVideo_ = true;
  std::shared_ptr<ZECameraFocusView> cameraFocusView_;
  std::function<void()> maskChanged_;
  int programLoads_ = 0;
  int overlayLoads_ = 0;
};
