/*
 * Draws a centred row of page dots from two pictures. Changing the page count recomputes the
 * paddings that draw uses, while changing the page only asks for a redraw, in which dotIsLit maps
 * the page to its dot.
 */
#include "frame/ZEPageIndicatorView.h"

#include <algorithm>

#include "frame/UIImage_Category.h"
#include "platform/gfx/Canvas.h"

ZEPageIndicatorView::ZEPageIndicatorView(const gfx::Rect& frame, int totalPageSize)
    : ui::View(frame), totalPageSize_(totalPageSize) {
  setBackgroundColor(gfx::Color::clear());
  imageLightPoint_ = UIImage_Category::imageNamed("global_upload_photos_icon_blue@2x.png");
  imageDefaultPoint_ = UIImage_Category::imageNamed("global_upload_photos_icon_gray@2x.png");
  calculatePadings();
}

void ZEPageIndicatorView::calculatePadings() {
  int c = std::min(totalPageSize_, 10);
  // Five dots 8 wide with gaps of 2 take 48 points, so a width of 100 leaves 26 on each side. The
  // lit picture sets the paddings but draw steps by the plain one, so centring relies on both
  // having the same size.
  gfx::Size lit = imageLightPoint_.size();
  left_ = right_ = (bounds().width() - lit.width * c - (c - 1) * pointGaps_) / 2;
  top_ = bottom_ = (bounds().height() - lit.height) / 2;
}

void ZEPageIndicatorView::setTotalPageSize(int count) {
  // The old index might lie past the new count.
  currentPageIndex_ = 0;
  totalPageSize_ = count;
  calculatePadings();
  setNeedsDisplay();
}

void ZEPageIndicatorView::changePageTo(int index) {
  if (index >= totalPageSize_) return;
  currentPageIndex_ = index;
  setNeedsDisplay();
}

bool ZEPageIndicatorView::dotIsLit(int dot) const {
  if (totalPageSize_ <= 10) return dot == currentPageIndex_;
  if (dot < 8) return dot == currentPageIndex_;
  // With 15 pages, pages 0 to 7 have their own dots, pages 8 to 13 share dot 8 and page 14 lights
  // dot 9.
  if (dot == 8) return currentPageIndex_ >= 8 && currentPageIndex_ <= totalPageSize_ - 2;
  return dot == 9 && currentPageIndex_ == totalPageSize_ - 1;
}

void ZEPageIndicatorView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
  ui::View::draw(canvas, rect);
  gfx::Size plain = imageDefaultPoint_.size();
  for (int i = 0; i < dotCount(); ++i) {
    gfx::Rect dot{left_ + i * (plain.width + pointGaps_), top_, plain.width, plain.height};
    canvas.drawImage(dotIsLit(i) ? imageLightPoint_ : imageDefaultPoint_, dot);
  }
}
