#pragma once

// A row of the group search: the group's picture with its corner badge, name,
// introduction, member and topic counts, and at the right either "加入" (a group
// the user has not joined) or the unread badge and an arrow. 82 points high; the
// pressed grain shows while the row is held.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZACommonImageView;

class ZATeamSearchTableViewCell : public ui::TableViewCell {
 public:
  explicit ZATeamSearchTableViewCell(const std::string& reuseIdentifier);
  static double height() { return 82; }

  // Fills the row from a group; nothing for a group that is not there.
  void setData(const ZEJson& group);
  void setHighlighted(bool highlighted, bool animated = false) override;

  ui::Label& name() { return *name_; }
  ui::Label& intro() { return *intro_; }
  ui::Label& numberOfPeople() { return *numberOfPeople_; }
  ui::Label& numberOfArticle() { return *numberOfArticle_; }
  ui::Label& numberOfMessage() { return *numberOfMessage_; }
  ui::ImageView& numberOfMessageBg() { return *numberOfMessageBg_; }
  ui::ImageView& arrow() { return *arrow_; }
  ui::ImageView& labelImageView() { return *labelImageView_; }
  ui::ImageView& selectedImageView() { return *selectedImageView_; }
  ui::Button& addButton() { return *addButton_; }
  ZACommonImageView& logo() { return *logo_; }

 private:
  std::shared_ptr<ZACommonImageView> logo_;
  std::shared_ptr<ui::ImageView> labelImageView_, numberOfMessageBg_, arrow_, selectedImageView_;
  std::shared_ptr<ui::Label> name_, intro_, numberOfPeople_, numberOfArticle_, numberOfMessage_;
  std::shared_ptr<ui::Button> addButton_;
};
