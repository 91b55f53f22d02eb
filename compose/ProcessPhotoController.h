#pragma once

// The photo filter screen: a photo just taken, shown through the shared filter
// view with the filter panel open. "使用" renders it through the chosen filter
// and mask at its full size and hands {"image"} to the delegate; "取消" gives up
// (the caller goes back to the camera). The screen never closes itself.

#include <memory>

#include "compose/ProcessGLView.h"
#include "compose/ZAComposerHooks.h"
#include "compose/ZETakePhotoControls.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

class ProcessPhotoController : public ui::ViewController, public ZETakePhotoDelegate {
 public:
  // Escape and the mouse's back button: as the cancel button.
  bool backOrCancel() override;
  static std::shared_ptr<ProcessPhotoController> processPhoto(
      const gfx::Image& photo, const std::shared_ptr<ui::ViewController>& presenter, bool animated);
  // Where the filter view goes for a photo of that size on a W × H screen.
  static gfx::Rect glViewFrame(gfx::Size screen, gfx::Size photo);

  ProcessPhotoController();
  ~ProcessPhotoController() override;

  void setupUI();
  void showProcessMenu();
  void drawFrame();
  void photoConfigChanged() override;
  void onMaskPinch(ui::GestureRecognizer& recognizer) override;
  void onMaskPan(ui::GestureRecognizer& recognizer) override;
  void setupGestures(ui::View& view);
  void onCancelClick();
  void onUseClick();
  void onLomoClick();
  void checkAndSetFilterPanal();
  static double offsetY();

  void setDelegate(std::weak_ptr<ProcessPhotoDelegate> delegate) { delegate_ = std::move(delegate); }
  gfx::Size videoFrameSize() const { return videoFrameSize_; }
  void setVideoFrameSize(gfx::Size size) { videoFrameSize_ = size; }
  int image_orientation() const { return imageOrientation_; }
  void setImage_orientation(int orientation) { imageOrientation_ = orientation; }
  bool saveToAlbum() const { return saveToAlbum_; }
  void setSaveToAlbum(bool on) { saveToAlbum_ = on; }
  unsigned frameTexture() const { return frameTexture_; }
  const gfx::Image& originImage() const { return originImage_; }
  ui::View& bottomBgView() { return *bottomBgView_; }
  ui::View& topBgView() { return *topBgView_; }
  ui::Button& cancelButton() { return *cancelButton_; }
  ui::Button& useButton() { return *useButton_; }
  ZETakePhotoControls* takePhotoControls() const { return takePhotoControls_.get(); }
  const std::shared_ptr<ProcessGLView>& glView() const { return glView_; }

 protected:
  ui::ViewRef loadView() override;
  void viewDidLoad() override { setupUI(); }
  // A full-screen screen over the status bar; it shows the bar again as it goes.
  bool prefersStatusBarHidden() const override { return true; }

 private:
  std::shared_ptr<ProcessGLView> glView_;
  unsigned frameTexture_ = 0;
  gfx::Size videoFrameSize_;
  int imageOrientation_ = 0;
  bool saveToAlbum_ = false;
  std::weak_ptr<ProcessPhotoDelegate> delegate_;
  std::shared_ptr<ZETakePhotoControls> takePhotoControls_;
  std::shared_ptr<ZATiledImageView> bar_;
  std::shared_ptr<ui::View> bottomBgView_, topBgView_;
  std::shared_ptr<ui::Button> lomoButton_, cancelButton_, useButton_;
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
  gfx::Image originImage_;
  base::ScopedObservation controlsDelegation_;
};
