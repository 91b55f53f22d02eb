/*
 * Builds the bar from a background and a shadow strip, and turns a double tap into a scroll.
 */
#include "frame/ZENavigationBar.h"

#include "frame/ZEBundleImage.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

ZENavigationBar::ZENavigationBar(const gfx::Rect& frame) : ui::View(frame) {
  back_ = std::make_shared<ZENavigationBarBack>(gfx::Rect(0, 0, 320, 44));
  addSubview(back_);
  auto shadow = std::make_shared<ui::ImageView>(gfx::Rect(0, 44, 320, 2));
  shadow->setImage(ZEBundleImage::named("globle_red_bg_shadow@2x.png"));
  insertSubviewBelow(shadow, back_.get());
}

void ZENavigationBar::onDoubleTap() {
  auto* stack = superview();
  if (!stack) return;
  for (const auto& sub : stack->subviews()) {
    if (auto* table = dynamic_cast<ui::TableView*>(sub.get())) {
      // Resting position is minus the top inset: an inset of 64 gives offset -64, keeping the
      // first row clear of it.
      table->setContentOffset({0, -table->contentInset().top}, true);
      return;
    }
  }
}
