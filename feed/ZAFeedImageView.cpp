/*
 * Ties a centred spinner to the picture's state: a null image starts it, any other image or
 * picture stops it.
 */
#include "feed/ZAFeedImageView.h"

ZAFeedImageView::ZAFeedImageView() { initialize(); }

ZAFeedImageView::ZAFeedImageView(const gfx::Rect& frame) : ZACommonImageView(frame) { initialize(); }

void ZAFeedImageView::initialize() {
  mainImageView().setBackgroundColor(gfx::Color::hex(0xF2F2F2));
  mainImageView().setOpaque(true);
  spinner_ = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  spinner_->setFrame({0, 0, 20, 20});
  spinner_->setCenter({bounds().width() / 2, bounds().height() / 2});
  // With all four margins flexible the spinner stays centred when the frame is set after
  // construction.
  spinner_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin | ui::kFlexibleTopMargin |
                                ui::kFlexibleBottomMargin);
  spinner_->setOpaque(true);
  addSubview(spinner_);
  // Runs the override below, which needs spinner_ to exist already, so a new view starts out
  // spinning.
  setImage(gfx::Image());
}

void ZAFeedImageView::setImage(const gfx::Image& image) {
  if (spinner_) {
    if (image.isNull())
      spinner_->startAnimating();
    else
      spinner_->stopAnimating();
  }
  ZACommonImageView::setImage(image);
}

void ZAFeedImageView::setImage(const WYImage::Picture& picture) {
  if (spinner_) spinner_->stopAnimating();
  ZACommonImageView::setImage(picture);
}
