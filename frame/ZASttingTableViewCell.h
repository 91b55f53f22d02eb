#pragma once

// A settings row drawn as part of a grouped block: single (0), top (1), middle
// (2) or bottom (3), with an optional arrow at its right.

#include <memory>

#include "layout/ZATiledImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZASttingTableViewCell : public ui::TableViewCell {
 public:
  explicit ZASttingTableViewCell(std::string reuseIdentifier = {});

  // Any type other than 1, 2 or 3 is drawn as a single row.
  void setCellType(int type);
  int cellType() const { return cellType_; }
  void setNeedsDisplayArrow(bool show);
  void setBgImage(const gfx::Image& image);
  void setHighlighted(bool highlighted, bool animated = false) override;

  // The row's own title label, in place of the cell's usual one.
  ui::Label& textLabel() { return *textLabel_; }
  ui::ImageView& arrowImageView() { return *arrowImageView_; }
  ui::ImageView& bgImageView() { return *bgImageView_; }
  ui::ImageView& bgSelectedImageView() { return *bgSelectedImageView_; }
  ZATiledImageView& lineView() { return *lineView_; }

 private:
  bool modern_;
  int cellType_ = 0;
  std::shared_ptr<ui::Label> textLabel_;
  std::shared_ptr<ui::ImageView> arrowImageView_;
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::ImageView> bgSelectedImageView_;
  std::shared_ptr<ZATiledImageView> lineView_;
};
