/*
 * Stacks a thumbnail, its check mark and a press overlay; the overlay is a subview only during a
 * press, so its having a superview is itself the pressed state.
 */
#include "compose/ZEImageCheckView.h"

#include "compose/ComposeViews.h"

ZEImageCheckView::ZEImageCheckView(const gfx::Rect& frame) : ui::View(frame) {
  displayImageView_ = std::make_shared<ui::ImageView>(bounds());
  displayImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  displayImageView_->setClipsToBounds(true);
  addSubview(displayImageView_);
  checkView_ = std::make_shared<ui::ImageView>(compose_views::image("icon_ugc_photo_selected.png"));
  gfx::Size size = checkView_->image().isNull() ? gfx::Size{22, 22} : checkView_->image().size();
  checkView_->setFrame({0, 0, size.width, size.height});
  checkView_->setHidden(true);
  addSubview(checkView_);
  // Made but not added here, or isPressed would report a press from the start.
  overlay_ = std::make_shared<ui::View>(bounds());
  overlay_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.3));
  overlay_->setUserInteractionEnabled(false);
}

void ZEImageCheckView::setImage(gfx::Image image) { displayImageView_->setImage(std::move(image)); }

void ZEImageCheckView::setCheck(bool check) {
  // An empty cell ignores the call in both directions, so the mark stays as it was.
  if (displayImageView_->image().isNull()) return;
  checkView_->setHidden(!check);
}

void ZEImageCheckView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  // The second tap of a double tap has a tap count of 2 and does not darken the cell.
  if (touches.size() == 1 && touches.front()->tapCount() == 1) addSubview(overlay_);
}
void ZEImageCheckView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  overlay_->removeFromSuperview();
}
void ZEImageCheckView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
  overlay_->removeFromSuperview();
}
