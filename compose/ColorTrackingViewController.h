#pragma once

// The in-app camera: the live picture through the chosen filter, the camera
// controls and filter panel on top, and a bottom bar with cancel, shutter and
// album. The shutter renders the frame on screen through the same filter into a
// portrait photo and hands {"image": photo} to the delegate, which closes the
// camera. Without a camera (or without OpenGL ES) the preview says so, as the
// phone does when access to the camera is denied.

#include <memory>
#include <string>
#include <vector>

#include "compose/ColorTrackingCamera.h"
#include "compose/ProcessGLView.h"
#include "compose/ZAComposerHooks.h"
#include "compose/ZETakePhotoControls.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class ColorTrackingViewController : public ui::ViewController,
                                    public ColorTrackingCameraDelegate,
                                    public ZETakePhotoDelegate {
 public:
  // Escape and the mouse's back button: as the cancel button.
  bool backOrCancel() override;
  enum Tag {
    kBarTag = 1,
    kCancelTag = 100,
    kShutterTag = 101,
    kAlbumTag = 102,
    kCancelLabelTag = 103,
    kAlbumLabelTag = 104,
    kShutterIconTag = 105
  };
  static constexpr const char* kShutterBlinkSequence = "1,1,0,1,0,1,1,1,1,1,1,1";
  // The desktop has no camera settings to send the user to: a capture device is missing.
  static constexpr const char* kNoCameraText = "这台电脑没有找到摄像头，接上摄像头后再试";

  static std::shared_ptr<ColorTrackingViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& presenter, bool animated = true);

  ColorTrackingViewController();
  ~ColorTrackingViewController() override;

  void setBSupportAlbum(bool on);
  bool bSupportAlbum() const { return bSupportAlbum_; }
  void setBSupportDepth(bool on);
  bool bSupportDepth() const { return bSupportDepth_; }
  void setBSingleImage(bool on) { bSingleImage_ = on; }
  bool bSingleImage() const { return bSingleImage_; }
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }
  void setDelegate(std::weak_ptr<ZECameraPhotoPickerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ProcessGLView>& glView() const { return glView_; }
  unsigned videoFrameTexture() const { return videoFrameTexture_; }
  int frameWidth() const { return frameWidth_; }
  int frameHeight() const { return frameHeight_; }
  static double offsetY();

  void processNewCameraFrame(const media::CaptureFrame& frame) override;
  void drawFrame();
  void photoConfigChanged() override {}
  void onMaskPinch(ui::GestureRecognizer& recognizer) override;
  void onMaskPan(ui::GestureRecognizer& recognizer) override;

  void setupUI();
  void showUIButtons(bool show);
  void setCamera(bool on);
  void onCaptureClick();
  void onCancelClick();
  void onAlbumClick();
  void shutCapture();
  void blinkFlash(const std::string& sequence);
  void tick();
  void adjustUIWithOrientation(int orientation);

  ZATiledImageView& bgView() { return *bgView_; }
  ZETakePhotoControls* takePhotoContros() const { return takePhotoContros_.get(); }
  // The "no camera" notice over the preview; hidden while a camera delivers.
  ui::Label& noCameraLabel() { return *noCameraLabel_; }
  const base::Timer& flashTimer() const { return flashTimer_; }

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // A full-screen screen over the status bar.
  bool prefersStatusBarHidden() const override { return true; }

 protected:
  ui::ViewRef loadView() override;

 private:
  void leave();  // what every way out does to the shared settings and view
  std::shared_ptr<ui::Button> barButton(const std::string& title, double x, int tag);

  std::shared_ptr<ZATiledImageView> bgView_;
  std::shared_ptr<ProcessGLView> glView_;
  std::shared_ptr<ZETakePhotoControls> takePhotoContros_;
  std::shared_ptr<ui::Label> noCameraLabel_;
  unsigned videoFrameTexture_ = 0;
  int frameWidth_ = 0, frameHeight_ = 0;
  int currentOrientation_ = 0;
  int tmpOrientation_ = 0;
  bool bSupportAlbum_ = false;
  bool bSupportDepth_ = false;
  bool bSingleImage_ = false;
  int tag_ = 0;
  std::weak_ptr<ZECameraPhotoPickerDelegate> delegate_;
  base::Timer flashTimer_;
  std::vector<std::string> seqArray_;
  int timerSeq_ = 0;
  base::ScopedObservation controlsDelegation_;
  base::ScopedObservation cameraDelegation_;
};
