#pragma once

// The crop screen: a photo moved and pinched under a fixed mask (a circle, the
// avatar's rectangle or the cover's), with Cancel and Use. Use hands the cropped
// image, the source and the crop rectangle to the delegate, which dismisses the
// screen.

#include <memory>

#include "compose/ZECropImageView.h"
#include "frame/ZA3ViewController.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"

class ZACropImageController;

class ZACropImageDelegate {
 public:
  virtual ~ZACropImageDelegate() = default;
  virtual void cropImageControllerCancel(ZACropImageController& controller) = 0;
  virtual void cropImageControllerSelectedResult(ZACropImageController& controller,
                                                 const base::DictionaryRef& result) = 0;
};

class ZACropImageController : public ZA3ViewController {
 public:
  // Escape and the mouse's back button: as the cancel button.
  bool backOrCancel() override;
  enum CropType { kRound = 1, kAvatar = 2, kCover = 3 };
  static constexpr const char* kSourceImage = "kCropImage_Source_Image";
  static constexpr const char* kCroppedRect = "kCropImage_Cropped_Rect";
  static constexpr const char* kCroppedImage = "kCropImage_Cropped_Image";

  void setCropType(int type, const gfx::Image& source);
  int cropType() const { return cropType_; }
  void setDelegate(std::weak_ptr<ZACropImageDelegate> delegate) { delegate_ = std::move(delegate); }
  ZECropImageView& cropImageView() {
    view();
    return *cropImageView_;
  }
  ZATiledImageView& bottomBar() { return *bottomBar_; }
  ui::Button& cancelButton() { return *cancelButton_; }
  ui::Button& useButton() { return *useButton_; }

  void onCancelClick();
  void onUseClicked();

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZECropImageView> cropImageView_;
  std::shared_ptr<ZATiledImageView> bottomBar_;
  std::shared_ptr<ui::Button> cancelButton_, useButton_;
  std::weak_ptr<ZACropImageDelegate> delegate_;
  int cropType_ = 0;
  bool savedStatusBarHiddenState_ = false;
};
