/*
 * Shows one picture at its own size inside a scroller on a black screen, with a delete and a
 * cancel button below it. Buttons, background taps and back requests end in toDelete or toCancel,
 * which inform the weakly held delegate first and then dismiss the screen. The views exist only
 * once loadView has run, so setPicimage forces loading before it touches them.
 */
#include "compose/ZAWriteRecordPictureEditController.h"

#include "compose/ComposeViews.h"
#include "platform/ui/TapGestureRecognizer.h"

std::shared_ptr<ZAWriteRecordPictureEditController> ZAWriteRecordPictureEditController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller) {
  auto screen = std::make_shared<ZAWriteRecordPictureEditController>();
  // Without a controller the screen is still created and returned, just not shown.
  if (controller) controller->presentViewController(screen, true);
  return screen;
}

ui::ViewRef ZAWriteRecordPictureEditController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 480));
  root->setBackgroundColor(gfx::Color::black());
  root->setMultipleTouchEnabled(true);
  scrollViewPicture_ = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, 320, 410));
  scrollViewPicture_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(scrollViewPicture_);
  picture_view_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 0, 0));
  auto button = [&](const char* title, const char* background, double x) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(x, 422, 140, 44));
    b->setBackgroundImage(compose_views::stretchable(background, 22, 0), ui::kStateNormal);
    b->setTitle(title);
    b->setFont(gfx::Font::boldSystemFont(16));
    b->setTitleColor(gfx::Color::white());
    b->setAutoresizingMask(ui::kFlexibleTopMargin);
    root->addSubview(b);
    return b;
  };
  btn_delete_ = button("删除", "Record_redbtn_top@2x.png", 14);
  btn_cancel_ = button("取消", "Record_btn_top@2x.png", 166);
  btn_delete_->addTarget(
      this, [this](ui::Control& c) { toDelete(&c); }, ui::kTouchUpInside);
  btn_cancel_->addTarget(
      this, [this](ui::Control& c) { toCancel(&c); }, ui::kTouchUpInside);
  // A tap anywhere but on the buttons cancels.
  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() != ui::GestureState::Ended) return;
    // The point is taken in the root view's coordinates, which the button frames share because the
    // buttons are its direct subviews. Without this test a tap on delete would also run toCancel,
    // and the delegate would hear both answers.
    gfx::Point p = g.locationInView(view().get());
    for (const auto& b : {btn_delete_, btn_cancel_})
      if (b->frame().contains(p)) return;
    toCancel(&g);
  });
  // Touches must still reach the buttons while the recognizer on the root view watches them.
  tap->setCancelsTouchesInView(false);
  root->addGestureRecognizer(tap);
  return root;
}

void ZAWriteRecordPictureEditController::setPicimage(const gfx::Image& image) {
  // Called for its side effect: it loads the view, so that picture_view_ and scrollViewPicture_
  // are not null below.
  view();
  picimage_ = image;
  picture_view_->setImage(image.withScale(1));
  // Frame and content size come from the same scale-1 image, so scrolling ends at the picture's
  // edges. A null image gives a zero size and nothing to scroll.
  gfx::Size size = image.isNull() ? gfx::Size{} : image.withScale(1).size();
  picture_view_->setFrame({0, 0, size.width, size.height});
  if (picture_view_->superview() != scrollViewPicture_.get()) scrollViewPicture_->addSubview(picture_view_);
  scrollViewPicture_->setContentSize(size);
}

void ZAWriteRecordPictureEditController::toDelete(base::Object* sender) {
  if (auto d = delegate_.lock()) d->onClickRightBtn(sender);
  dismissViewController(true);
}

bool ZAWriteRecordPictureEditController::backOrCancel() {
  // If backOrCancelInView handles the request, the screen stays open. Otherwise the delegate's
  // onClickLeftBtn receives a null sender, which it has to accept.
  if (!backOrCancelInView()) toCancel(nullptr);
  return true;
}

void ZAWriteRecordPictureEditController::toCancel(base::Object* sender) {
  if (auto d = delegate_.lock()) d->onClickLeftBtn(sender);
  dismissViewController(true);
}
