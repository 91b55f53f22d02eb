/*
 * Shows a row of dots, one image subview per page, and lets a touch step through them. A dot's
 * place among the subviews is its page number, which both the colouring and the layout rely on.
 * Setting the page from code only recolours the dots; a touch that changes it also sends
 * kValueChanged.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

#include "platform/gfx/Canvas.h"

namespace ui {

namespace {

gfx::Image dot(double alpha) {
  gfx::Canvas canvas({7, 7}, 2);
  canvas.beginPath();
  canvas.addEllipse({0, 0, 7, 7});
  canvas.fill(gfx::Color::rgba(1, 1, 1, alpha));
  return canvas.makeImage();
}

}  // namespace

PageControl::PageControl() : PageControl(gfx::Rect()) {}

PageControl::PageControl(const gfx::Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages) {
  pages_ = std::max(0, pages);
  while (static_cast<int>(subviews().size()) > pages_) subviews().back()->removeFromSuperview();
  while (static_cast<int>(subviews().size()) < pages_) {
    auto view = std::make_shared<ImageView>(gfx::Rect(0, 0, 7, 7));
    addSubview(view);
  }
  // Cutting 5 pages to 3 while on index 4 moves to index 2; with no pages the index rests at 0.
  current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
  if (hidesForSinglePage_) setHidden(pages_ <= 1);
  updateDots();
  setNeedsLayout();
}

void PageControl::setCurrentPage(int page) {
  current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
  updateDots();
}

void PageControl::setHidesForSinglePage(bool on) {
  hidesForSinglePage_ = on;
  setHidden(on && pages_ <= 1);
}

void PageControl::updateDots() {
  // Both images are drawn once and shared by all page controls.
  static const gfx::Image on = dot(1), off = dot(0.5);
  int i = 0;
  for (const auto& view : subviews()) {
    if (auto* image = dynamic_cast<ImageView*>(view.get())) image->setImage(i == current_ ? on : off);
    ++i;
  }
}

void PageControl::layoutSubviews() {
  double mid = bounds().width() / 2;
  // Centres the row: with three dots the first sits one spacing left of the middle.
  double first = mid - kDotSpacing * (static_cast<double>(subviews().size()) - 1) / 2;
  int i = 0;
  for (const auto& view : subviews()) view->setCenter({first + kDotSpacing * i++, bounds().height() / 2});
}

void PageControl::touchesEnded(const TouchSet& touches, const Event& event) {
  Control::touchesEnded(touches, event);
  if (touches.empty() || pages_ == 0) return;
  double x = touches.front()->locationInView(this).x;
  double currentX = bounds().width() / 2 + kDotSpacing * (current_ - (pages_ - 1) / 2.0);
  // Any touch left of the current dot goes back one page, any other goes forward one; at either
  // end the clamp keeps the page and no event is sent.
  int page = std::clamp(current_ + (x < currentX ? -1 : 1), 0, pages_ - 1);
  if (page == current_) return;
  setCurrentPage(page);
  sendActionsForControlEvents(kValueChanged);
}

}  // namespace ui
