#pragma once

// The one-line friend row of the friend list (and the message centre's online
// friends): avatar, name and the online mark after the name, 54 points high in a
// 320-point table. A tap on the avatar is reported with the row, which carries its
// index path so that its owner finds the friend in any section and row.

#include <memory>

#include "feed/ZAHeaderIconView.h"
#include "platform/base/Value.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

class ZAFriendListTableViewCell;

class ZAFriendListTableViewCellDelegate {
 public:
  virtual ~ZAFriendListTableViewCellDelegate() = default;
  virtual void zaFriendListTableViewCellFriendLogoTouched(ZAFriendListTableViewCell&) {}
};

class ZAFriendListTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kOnlineIcon = "online_icon@2x.png";
  static constexpr const char* kPhoneOnlineIcon = "phone_online_icon@2x.png";
  static double height() { return 54; }

  explicit ZAFriendListTableViewCell(std::string reuseIdentifier);

  // Fills the row from a friend record; nothing for an absent record.
  void setInfo(const base::Value& info);
  void logoClicked();

  // Not retained.
  void setDelegate(ZAFriendListTableViewCellDelegate* delegate) { delegate_ = delegate; }
  ZAFriendListTableViewCellDelegate* delegate() const { return delegate_; }
  ui::IndexPath indexPath() const { return indexPath_; }
  void setIndexPath(ui::IndexPath path) { indexPath_ = path; }

  ZAHeaderIconView& logoView() { return *logoView_; }
  ui::Label& nameLabel() { return *nameLabel_; }
  ui::ImageView& flagImageView() { return *flagImageView_; }
  ui::ImageView& selectedImageView() { return *selectedImageView_; }

  void setHighlighted(bool highlighted, bool animated = false) override;

 private:
  std::shared_ptr<ui::ImageView> selectedImageView_, flagImageView_;
  std::shared_ptr<ZAHeaderIconView> logoView_;
  std::shared_ptr<ui::Label> nameLabel_;
  ZAFriendListTableViewCellDelegate* delegate_ = nullptr;
  ui::IndexPath indexPath_;
};

// The online mark of a friend row: after the name, a point into it and two points
// above it; hidden for "online" 0 (or none). A value other than 1 (online) and 2
// (from a phone) shows the plain online mark.
void placeOnlineMark(ui::ImageView& mark, const ui::Label& name, int online);
