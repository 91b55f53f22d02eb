/*
 * Lays out an icon and a text as one centred group and slides the strip into view when a text is
 * set. setErrStr chooses the path by the superview: in a navigation bar it slides to y 44 and
 * schedules closeError, elsewhere showInPlainView slides to 0 and schedules hideError. The strip
 * keeps no "shown" flag; the other methods read its state from the frame's y.
 */
#include "frame/ZATitleBarAlertView.h"

#include "frame/ZEBundleImage.h"
#include "frame/ZENavigationBar.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"

namespace {
// Separate keys for the two delayed calls, so that one can be cancelled while the other stays
// pending.
constexpr const char* kClose = "closeError";
constexpr const char* kHide = "hideError";
}  // namespace

ZATitleBarAlertView::ZATitleBarAlertView(const gfx::Rect& frame)
    : ui::View(gfx::Rect(0, frame.y(), 320, 37)) {
  setBackgroundColor(gfx::Color::clear());
  auto background = std::make_shared<ui::ImageView>(bounds());
  background->setImage(ZEBundleImage::named("home_msg_notice_bg@2x.png"));
  addSubview(background);
  iconView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 24, 21));
  iconView_->setImage(ZEBundleImage::named("icon_global_error@2x.png"));
  addSubview(iconView_);
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(gfx::Color::clear());
  label_->setFont(gfx::Font::systemFont(15));
  label_->setTextColor(gfx::Color::white());
  addSubview(label_);
}

// The delayed calls capture a bare `this`, so none may outlive the view.
ZATitleBarAlertView::~ZATitleBarAlertView() { base::RunLoop::main().cancelCalls(this); }

bool ZATitleBarAlertView::inNavigationBar() const {
  return dynamic_cast<ZENavigationBar*>(superview()) != nullptr;
}

void ZATitleBarAlertView::layoutSubviews() {
  label_->sizeToFit();
  double w = bounds().width(), h = bounds().height();
  double lw = label_->frame().width(), iw = iconView_->bounds().width();
  // With a 100-point text, left is (320 - 100 - 24) / 2 - 2.5 = 95.5: the icon spans 95.5 to 119.5
  // and the text 124.5 to 224.5, a 5-point gap.
  double left = (w - lw - iw) / 2 - 2.5;
  iconView_->setCenter({left + iw / 2, h / 2});
  label_->setCenter({w - lw / 2 - left, h / 2});
}

void ZATitleBarAlertView::slideTo(double y) {
  ui::Animation::animate(0.8, [&] { setFrame({0, y, 320, 37}); });
}

void ZATitleBarAlertView::showInPlainView() {
  // Starts from above the top edge each time, so a new text slides in again even when the strip is
  // already out.
  setFrame({0, -37, 320, 37});
  slideTo(0);
  // Drops the timer of an earlier text, which would otherwise cut this one short.
  base::RunLoop::main().cancelCalls(this, kHide);
  base::RunLoop::main().callLater(
      this, 3.0, [this] { hideError(); }, kHide);
}

void ZATitleBarAlertView::setErrStr(const std::string& text) {
  base::RunLoop::main().cancelCalls(this, kClose);
  setHidden(false);
  label_->setText(text);
  setNeedsLayout();
  // Centres the new text at once, before the slide starts.
  layoutIfNeeded();
  if (inNavigationBar()) {
    if (frame().y() < 43) {
      slideTo(44);
      base::RunLoop::main().callLater(
          this, 3.0, [this] { closeError(); }, kClose);
    }
  } else if (superview()) {
    showInPlainView();
  }
  if (haveSearchBar_ && superview()) showInPlainView();
}

void ZATitleBarAlertView::hideError() {
  // A negative y means the strip is already out of sight, so only the pending call is dropped.
  if (frame().y() < 0) {
    base::RunLoop::main().cancelCalls(this, kHide);
    return;
  }
  double y = haveSearchBar_ ? -37 : inNavigationBar() ? 7 : -37;
  slideTo(y);
  base::RunLoop::main().cancelCalls(this, kHide);
}

void ZATitleBarAlertView::closeError() {
  if (haveSearchBar_) {
    hideError();
    return;
  }
  // Compares with 43 rather than 44 to leave a margin; a strip at y 0 goes through hideError
  // instead.
  if (frame().y() >= 43) {
    slideTo(7);
  } else {
    hideError();
  }
  base::RunLoop::main().cancelCalls(this, kClose);
}

bool ZATitleBarAlertView::isShowed() const {
  if (!superview()) return false;
  if (inNavigationBar()) return frame().y() >= 43.9999;
  return frame().y() >= -0.0001;
}
