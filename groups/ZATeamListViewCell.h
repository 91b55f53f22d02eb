#pragma once

// The group row of every group list: logo with its corner badge, name, one-line
// introduction, member and topic counts, and at the right either the unread badge
// with an arrow or, for a group the user has not joined, the join button, which
// tells the delegate. The search's rows (ZATeamSearchTableViewCell) are these rows
// in the search's look.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZACommonImageView;
class ZATeamListViewCell;

class ZATeamListViewCellDelegate {
 public:
  virtual ~ZATeamListViewCellDelegate() = default;
  virtual void addTeamClicked(ZATeamListViewCell& cell) = 0;
};

class ZATeamListViewCell : public ui::TableViewCell {
 public:
  // Where the rows differ: the search's has its pressed grain over the row and
  // the corner badge on the picture itself.
  enum class Look { kList, kSearch };

  explicit ZATeamListViewCell(const std::string& reuseIdentifier, Look look = Look::kList);
  static double rowHeight() { return 82; }

  void setData(const ZEJson& item);
  void setHighlighted(bool highlighted, bool animated = false) override;
  void setDelegate(ZATeamListViewCellDelegate* delegate) { delegate_ = delegate; }

  // The unread count as shown: "" for none, "99+" past 99.
  static std::string unreadText(const ZEJson& item);
  // The logo's address: "pic", else "icon".
  static std::string logoUrl(const ZEJson& item);
  // A group's picture in its 160-point size, or the default avatar without one.
  static void showLogo(ZACommonImageView& logo, const ZEJson& item);
  // A group's corner badge by "flag": 1 excellent, 2 hot, 3 recommended, 0 none; any
  // other value leaves the badge shown as it was (rows and strips are reused).
  static void showFlag(ui::ImageView& badge, long long flag);

  ui::Label& name() { return *name_; }
  ui::Label& intro() { return *intro_; }
  ui::Label& numberOfPeople() { return *numberOfPeople_; }
  ui::Label& numberOfArticle() { return *numberOfArticle_; }
  ui::Label& numberOfMessage() { return *numberOfMessage_; }
  ui::ImageView& numberOfMessageBg() { return *numberOfMessageBg_; }
  ui::ImageView& arrow() { return *arrow_; }
  ui::ImageView& labelImageView() { return *labelImageView_; }
  ui::ImageView& selectedImageView() { return *selectedImageView_; }
  ui::Button& button() { return *button_; }
  ZACommonImageView& logo() { return *logo_; }

 private:
  ZATeamListViewCellDelegate* delegate_ = nullptr;  // not owned: the list outlives its rows
  std::shared_ptr<ZACommonImageView> logo_;
  std::shared_ptr<ui::ImageView> labelImageView_, numberOfMessageBg_, arrow_, selectedImageView_;
  std::shared_ptr<ui::Label> name_, intro_, numberOfPeople_, numberOfArticle_, numberOfMessage_;
  std::shared_ptr<ui::Button> button_;
};
