#pragma once

// The dots under a paged panel: one dot per page, at most ten (past ten pages the
// ninth dot stands for every middle page and the tenth for the last), the current
// page's dot lit.

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

class ZEPageIndicatorView : public ui::View {
 public:
  explicit ZEPageIndicatorView(const gfx::Rect& frame = {}, int totalPageSize = 0);

  int totalPageSize() const { return totalPageSize_; }
  // Back to page 0, with the paddings worked out again.
  void setTotalPageSize(int count);
  int currentPageIndex() const { return currentPageIndex_; }
  // Pages at or past the count change nothing.
  void changePageTo(int index);
  double pointGaps() const { return pointGaps_; }
  void setPointGaps(double gap) {
    pointGaps_ = gap;
    calculatePadings();
  }
  void setImageLightPoint(gfx::Image image) { imageLightPoint_ = std::move(image); }
  void setImageDefaultPoint(gfx::Image image) { imageDefaultPoint_ = std::move(image); }
  double leftPadding() const { return left_; }
  double topPadding() const { return top_; }
  void calculatePadings();
  // Whether dot i is drawn lit.
  bool dotIsLit(int dot) const;
  int dotCount() const { return totalPageSize_ < 10 ? totalPageSize_ : 10; }

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  int totalPageSize_ = 0;
  int currentPageIndex_ = 0;
  double pointGaps_ = 2;
  gfx::Image imageLightPoint_;
  gfx::Image imageDefaultPoint_;
  double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};
