#pragma once

// A row of the enjoy-life list (76 high): the item's icon (its own picture, or the
// one at its icon address), its name and up to two lines of description.

#include <memory>

#include "square/SquareListCell.h"
#include "square/ZAEnjoyLifeObject.h"

class ZAEnjoyLiftTableViewCell : public SquareListCell {
 public:
  static constexpr const char* kIdentifier = "ZAEnjoyLiftTableViewCell";
  static double height() { return 76; }

  ZAEnjoyLiftTableViewCell();
  void setInfo(const std::shared_ptr<ZAEnjoyLifeObject>& item);
  // A picture the screen's picture loader brought for this row.
  void setIcon(const gfx::Image& image) { iconView_->setImage(image); }
  ui::ImageView& iconView() { return *iconView_; }

 private:
  std::shared_ptr<ui::ImageView> iconView_;
};
