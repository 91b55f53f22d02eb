#pragma once

// The small count badge of the message and group tabs: a stretched bubble with
// the count on it, left- or right-aligned in its view.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZAMsgTabNewTagView : public ui::View {
 public:
  explicit ZAMsgTabNewTagView(const gfx::Rect& frame);

  // 1: the red bubble with white text; any other value the light bubble with red text.
  void setStype(int style);
  // 1 aligns the badge to the view's right edge, anything else to its left edge.
  void setAlignType(int align) { align_ = align; }
  int alignType() const { return align_; }
  // 0 hides the badge; 100 and above show "99+".
  void setNum(unsigned count);

  ui::ImageView& bgImageView() { return *bgImageView_; }
  ui::Label& numLabel() { return *numLabel_; }

 private:
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::Label> numLabel_;
  int align_ = 0;
};
