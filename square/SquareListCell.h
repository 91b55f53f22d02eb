#pragma once

// The rows of the square's lists (apps, enjoy-life): a title and a grey detail
// line that turn white while the row is pressed, the grained pressed background,
// a light line at the top and a darker one at the bottom. Each list adds its icon.

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class SquareListCell : public ui::TableViewCell {
 public:
  SquareListCell(const std::string& reuseIdentifier, double rowHeight);

  void setHighlighted(bool highlighted, bool animated = false) override;

  ui::Label& titleLabel() { return *titleLabel_; }
  ui::Label& detailLabel() { return *detailLabel_; }
  ui::ImageView& selectedImageView() { return *selectedImageView_; }

 protected:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::ImageView> selectedImageView_;
};
