#pragma once

// The rows of the square's lists (apps, enjoy-life): a title and a grey detail
// line that turn white while the row is pressed, the grained pressed background,
// a light line at the top and a darker one at the bottom, and an icon whose
// picture the screen's picture loader brings.

#include <memory>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class SquareListCell : public ui::TableViewCell {
 public:
  SquareListCell(const std::string& reuseIdentifier, double rowHeight, const gfx::Rect& iconFrame);

  void setHighlighted(bool highlighted, bool animated = false) override;
  // The icon's picture: the cached one of the address now, or none until it arrives.
  void showIcon(const std::string& url);
  void setIcon(const gfx::Image& image) { iconView_->setImage(image); }
  const std::string& iconUrl() const { return iconUrl_; }

  ui::ImageView& iconView() { return *iconView_; }
  ui::Label& titleLabel() { return *titleLabel_; }
  ui::Label& detailLabel() { return *detailLabel_; }
  ui::ImageView& selectedImageView() { return *selectedImageView_; }

 protected:
  std::shared_ptr<ui::ImageView> iconView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::ImageView> selectedImageView_;
  std::string iconUrl_;
};
