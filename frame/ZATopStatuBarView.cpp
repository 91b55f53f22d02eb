/*
 * Builds the strip in two steps: the constructor makes NormalView_ with its button, and
 * awakeFromNib attaches it. A press on the button runs toClickMid, which presents the outbox.
 */
#include "frame/ZATopStatuBarView.h"

#include "frame/ZAUploadQueueViewController.h"

// Use this rather than the bare constructor, which leaves NormalView_ unattached and so shows
// nothing.
std::shared_ptr<ZATopStatuBarView> ZATopStatuBarView::instance() {
  auto view = std::make_shared<ZATopStatuBarView>();
  view->awakeFromNib();
  return view;
}

ZATopStatuBarView::ZATopStatuBarView() : ui::View(gfx::Rect(0, 0, 320, kHeight)) {
  setBackgroundColor(gfx::Color::clear());
  NormalView_ = ui::View::make(gfx::Rect(0, 0, 320, kHeight));
  NormalView_->setBackgroundColor(gfx::Color::black());
  // 110 points on either side of the 100-point button centre it in the 320-point strip.
  NormalViewMidBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(110, 0, 100, kHeight));
  NormalViewMidBtn_->setTitle("发件箱", ui::kStateNormal);
  NormalViewMidBtn_->setTitleColor(gfx::Color::white(), ui::kStateNormal);
  NormalViewMidBtn_->setFont(gfx::Font::boldSystemFont(12));
  NormalViewMidBtn_->addTarget(
      this, [this](ui::Control&) { toClickMid(); }, ui::kTouchUpInside);
  NormalView_->addSubview(NormalViewMidBtn_);
}

void ZATopStatuBarView::awakeFromNib() { addSubview(NormalView_); }

void ZATopStatuBarView::toClickMid() { ZAUploadQueueViewController::presentFromContainer(); }
