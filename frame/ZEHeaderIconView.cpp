/*
 * Stacks two views of the same size: a button that loads and animates the picture, and above it an
 * image for the overlay.
 */
#include "frame/ZEHeaderIconView.h"

#include "frame/ZEImageAnimation.h"

ZEHeaderIconView::ZEHeaderIconView(const gfx::Rect& frame) : ui::View(frame) {
  setOpaque(true);
  gfx::Rect whole{0, 0, frame.width(), frame.height()};
  headerIcon_ = std::make_shared<ZEUIButton>();
  headerIcon_->setFrame(whole);
  headerIcon_->setAdjustsImageWhenHighlighted(false);
  headerIcon_->setImageAnimationType(ZEImageAnimation::kFlipLeft);
  headerIcon_->addTarget(
      this, [this](ui::Control&) { headerIconClicked(); }, ui::kTouchUpInside);
  addSubview(headerIcon_);
  overlapView_ = std::make_shared<ui::ImageView>(whole);
  // The overlay covers the whole button, so it has to let touches through; otherwise the button
  // below would get no taps.
  overlapView_->setUserInteractionEnabled(false);
  addSubview(overlapView_);
}

void ZEHeaderIconView::setImageWithURL(const ZEWebImageTarget::URL& url, const gfx::Image& placeholder) {
  headerIcon_->setImageWithURL(url, placeholder);
}

void ZEHeaderIconView::headerIconClicked() { [[maybe_unused]] bool hasUser = uid_.has_value(); }
