/*
 * Shows a photo under a crop mask and reports the choice to a weakly held delegate. loadView()
 * builds the crop view hidden, with the button bar over it; setCropType() then picks the mask,
 * reveals the view and gives it the photo. The buttons lead to onUseClicked() or onCancelClick(),
 * which only notify the delegate and leave closing to it.
 */
#include "compose/ZACropImageController.h"

#include "compose/ComposeViews.h"
#include "core/DictionaryExtending.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

ui::ViewRef ZACropImageController::loadView() {
  const double height = ui::Screen::main().bounds().size.height;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  root->setBackgroundColor(gfx::Color::black());
  cropImageView_ = std::make_shared<ZECropImageView>(root->bounds());
  cropImageView_->setHidden(true);
  root->addSubview(cropImageView_);
  gfx::Image barImage = compose_views::image("bar_takephoto_gray@2x.png");
  // Without the bar picture the height falls back to 64, so on a 480 high screen the bar starts at
  // 416.
  const double barHeight = barImage.isNull() ? 64 : barImage.size().height;
  bottomBar_ = std::make_shared<ZATiledImageView>(gfx::Rect(0, height - barHeight, 320, barHeight));
  bottomBar_->setImage(barImage);
  // The top margin takes up any change in height, which keeps the bar at the bottom edge.
  bottomBar_->setAutoresizingMask(ui::kFlexibleTopMargin);
  // The buttons are subviews of the bar, so it has to accept touches.
  bottomBar_->setUserInteractionEnabled(true);
  root->addSubview(bottomBar_);
  auto button = [&](const char* title, double x) {
    gfx::Image bg = compose_views::stretchable("btn_takephoto_action.png", 20, 0);
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                          gfx::Rect(x, 15, 70, bg.isNull() ? 34 : bg.size().height));
    b->setBackgroundImage(bg, ui::kStateNormal);
    b->setBackgroundImage(compose_views::stretchable("btn_takephoto_action_pressed.png", 20, 0),
                          ui::kStateHighlighted);
    b->setFont(gfx::Font::boldSystemFont(14));
    b->setTitle(title);
    for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted, ui::kStateSelected}) {
      b->setTitleColor(gfx::Color::rgba(0.2, 0.2, 0.2), state);
      b->setTitleShadowColor(gfx::Color::rgba(1, 1, 1, 0.5), state);
    }
    bottomBar_->addSubview(b);
    return b;
  };
  cancelButton_ = button("取消", 32);
  useButton_ = button("使用", 216);
  cancelButton_->addTarget(
      this, [this](ui::Control&) { onCancelClick(); }, ui::kTouchUpInside);
  useButton_->addTarget(
      this, [this](ui::Control&) { onUseClicked(); }, ui::kTouchUpInside);
  return root;
}

void ZACropImageController::setCropType(int type, const gfx::Image& source) {
  // Forces the view to load, since cropImageView_ is null until loadView() has run.
  view();
  cropType_ = type;
  const double width = cropImageView_->bounds().size.width;
  const double height = ui::Screen::main().bounds().size.height;
  std::shared_ptr<ZECropPatView> mask;
  gfx::Rect rect;
  switch (type) {
    case kRound:
      mask = std::make_shared<ZERoundPatView>(gfx::Rect(0, 0, width, height));
      rect = {5, 53, 310, 310};
      break;
    case kAvatar:
      mask = std::make_shared<ZERectCropPatView>(gfx::Rect(0, 0, width, height));
      rect = {0, 53, 320, 323};
      break;
    case kCover:
      mask = std::make_shared<ZERectCropPatView>(gfx::Rect(0, 0, width, height));
      rect = {0, 0, 320, 460};
      break;
    default:
      // cropType_ has already been changed here, but the crop view keeps its earlier mask, photo
      // and visibility.
      return;  // no mask, no photo
  }
  mask->setCropRect(rect);
  mask->setFixOutSize({0, 0});
  cropImageView_->setCropPatView(mask);
  cropImageView_->setHidden(false);
  cropImageView_->setCropSizeInScreen(mask->cropRect());
  // Keeps the crop view behind the bar, so the buttons stay visible and reachable.
  view()->sendSubviewToBack(cropImageView_.get());
  cropImageView_->setCropImageSource(source);
}

void ZACropImageController::onUseClicked() {
  auto result = base::Dictionary::make();
  const gfx::Image& source = cropImageView_->sourceImage();
  if (!source.isNull()) result->set(kSourceImage, base::Value(gfx::ImageObject::make(source)));
  // The type is 0 until setCropType() runs; the result then has no crop rectangle or cropped
  // image.
  if (cropType_ != 0) {
    gfx::Rect rect;
    gfx::Image cropped;
    cropImageView_->getCropResult(&rect, &cropped, cropType_);
    setRect(*result, rect, kCroppedRect);
    // Stored even if the crop came out null, so a receiver must check the image itself, as
    // ZAAvatarPhotoFlow does.
    result->set(kCroppedImage, base::Value(gfx::ImageObject::make(cropped)));
  }
  if (auto d = delegate_.lock()) d->cropImageControllerSelectedResult(*this, result);
}

bool ZACropImageController::backOrCancel() {
  // The view gets the first chance to handle the key; cancelling follows only if it did not.
  // Either way the key counts as handled.
  if (!backOrCancelInView()) onCancelClick();
  return true;
}

void ZACropImageController::onCancelClick() {
  if (auto d = delegate_.lock()) d->cropImageControllerCancel(*this);
}

void ZACropImageController::viewWillAppear(bool) {
  // Remembered here so that viewWillDisappear() can put the status bar back as it was, whatever
  // changed it in between.
  savedStatusBarHiddenState_ = ui::Application::shared().isStatusBarHidden();
}

void ZACropImageController::viewWillDisappear(bool) {
  ui::Application::shared().setStatusBarHidden(savedStatusBarHiddenState_);
}
