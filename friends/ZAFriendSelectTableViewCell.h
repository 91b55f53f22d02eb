#pragma once

// A row of the friend picker (54 points in a 320-point table): avatar, name, online
// mark and the round select button, pressed while the friend is chosen. The row
// carries its index path for the button's owner.

#include <memory>

#include "friends/ZAFriendLogoView.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZAFriendSelectTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SelectFriendCell";
  static constexpr const char* kSelectImage = "globle_btn_select@2x.png";
  static constexpr const char* kSelectPressedImage = "globle_btn_select_pressed@2x.png";

  ZAFriendSelectTableViewCell();
  static double height() { return 54; }

  // Fills the row from a friend record; nothing for an absent record.
  void setInfo(const base::Value& info);
  void setSelectedState(bool chosen);
  bool selectedState() const { return selectedState_; }
  ui::IndexPath indexPath() const { return indexPath_; }
  void setIndexPath(ui::IndexPath path) { indexPath_ = path; }

  ZAFriendLogoView& friendLogoView() { return *friendLogoView_; }
  ui::Label& nameLabel() { return *nameLabel_; }
  ui::ImageView& flagImageView() { return *flagImageView_; }
  ui::Button& selectButton() { return *selectButton_; }
  ui::ImageView& selectedImageView() { return *selectedImageView_; }

  void setHighlighted(bool highlighted, bool animated = false) override;

 private:
  std::shared_ptr<ZAFriendLogoView> friendLogoView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> flagImageView_, selectedImageView_;
  std::shared_ptr<ui::Button> selectButton_;
  ui::IndexPath indexPath_;
  bool selectedState_ = false;
};
