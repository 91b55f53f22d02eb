/*
 * Builds a video still out of the plain image view by keeping its touch mask visible as a
 * permanent shade and adding a centred play icon, which alone reacts to presses.
 */
#include "feed/ZAFeedVideoImageView.h"

#include "feed/FeedElements.h"

ZAFeedVideoImageView::ZAFeedVideoImageView() : ZAFeedVideoImageView(gfx::Rect()) {}

ZAFeedVideoImageView::ZAFeedVideoImageView(const gfx::Rect& frame) : ZAFeedImageView(frame) {
  // Always darkened, whether pressed or not.
  touchMaskView().setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.36));
  touchMaskView().setHidden(false);
  touchMaskView().setUserInteractionEnabled(false);
  playIconView_ =
      std::make_shared<ui::ImageView>(FeedElements::bundleImage("global_btn_video@2x.png"),
                                      FeedElements::bundleImage("global_btn_video_pressed@2x.png"));
  playIconView_->setCenter({frame.size.width / 2, frame.size.height / 2});
  // Flexible margins on all four sides let the icon keep its size when the frame changes.
  playIconView_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin |
                                     ui::kFlexibleTopMargin | ui::kFlexibleBottomMargin);
  addSubview(playIconView_);
}

void ZAFeedVideoImageView::setHighlighted(bool highlighted) {
  // Calls ui::Control directly, passing over ZAFeedImageView, so its own press handling cannot
  // alter the mask.
  ui::Control::setHighlighted(highlighted);
  playIconView_->setHighlighted(highlighted);
}
