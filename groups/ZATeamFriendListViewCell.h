#pragma once

// One person of a group's member or liker list: avatar, gender icon, name with
// the administrator badge and the online mark after it, the status line, and the
// friend-request control (add button, "已请求", or a spinner while it runs).

#include <memory>

#include "core/ZEJson.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZAActivityIndicatorView;
class ZAHeaderIconView;
class ZATeamFriendListViewCell;

class ZATeamFriendListViewCellDelegate {
 public:
  virtual ~ZATeamFriendListViewCellDelegate() = default;
  virtual void addFriendClicked(ZATeamFriendListViewCell& cell) = 0;
  virtual void logoClicked(ZATeamFriendListViewCell& cell) = 0;
  // The delete control of an editable row in edit mode.
  virtual void deleteClicked(ZATeamFriendListViewCell& /*cell*/) {}
};

class ZATeamFriendListViewCell : public ui::TableViewCell {
 public:
  static constexpr double kNameMaxWidth = 150;
  explicit ZATeamFriendListViewCell(const std::string& reuseIdentifier);
  static double rowHeight() { return 54; }

  // The person, the friend-request state of the person (0 none or failed, 1
  // running, 2 sent) and whether the table is editing.
  void setData(const ZEJson& person, int state, bool editing);
  // In edit mode a row that can be deleted shows its delete control ("移出").
  void setDeletable(bool deletable);
  void setHighlighted(bool highlighted, bool animated = false) override;
  void setDelegate(ZATeamFriendListViewCellDelegate* delegate) { delegate_ = delegate; }

  ui::Label& nameLabel() { return *name_; }
  ui::Label& stateLabel() { return *status_; }
  ui::ImageView& genderView() { return *gender_; }
  ui::ImageView& adminBadge() { return *admin_; }
  ui::ImageView& onlineMark() { return *online_; }
  ui::Button& addButton() { return *add_; }
  ui::Button& deleteButton() { return *delete_; }
  ui::Label& requestedLabel() { return *requested_; }
  ZAActivityIndicatorView& spinner() { return *spinner_; }
  ZAHeaderIconView& avatar() { return *avatar_; }

 private:
  ZATeamFriendListViewCellDelegate* delegate_ = nullptr;  // not owned
  std::shared_ptr<ZAHeaderIconView> avatar_;
  std::shared_ptr<ui::ImageView> gender_, admin_, online_, highlight_;
  std::shared_ptr<ui::Label> name_, status_, requested_;
  std::shared_ptr<ui::Button> add_, avatarButton_, delete_;
  std::shared_ptr<ZAActivityIndicatorView> spinner_;
};
