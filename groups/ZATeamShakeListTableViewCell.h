/*
 * Declares a table row that is handed a whole group through setData and keeps it beside the views
 * it fills. The accessors return references into views the constructor creates, so they can be
 * used before setData has run.
 */
#pragma once

// One group a shake found: its picture with the badge, name, member and topic
// counts, and the avatars of up to four members.

#include <memory>

#include "core/ZEJson.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A forward declaration is enough here, as the header only holds a pointer and returns a
// reference.
class ZACommonImageView;

class ZATeamShakeListTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ShakeTeamCell";
  static constexpr int kMaxMembers = 4;
  ZATeamShakeListTableViewCell();
  // The background picture starts at 10 and is 84 high, so 94 leaves the gap between rows above
  // each one.
  static double height() { return 94; }

  void setData(const ZEJson& group);
  const ZEJson& data() const { return data_; }
  void setHighlighted(bool highlighted, bool animated = false) override;

  ui::ImageView& bgImageView() { return *bgImageView_; }
  ui::ImageView& labelImageView() { return *labelImageView_; }
  ui::ImageView& arrow() { return *arrow_; }
  ui::Label& name() { return *name_; }
  ui::Label& numberOfPeople() { return *numberOfPeople_; }
  ui::Label& numberOfArticle() { return *numberOfArticle_; }
  ZACommonImageView& logo() { return *logo_; }
  ui::View& memberPannel() { return *memberPannel_; }

 private:
  ZEJson data_;
  std::shared_ptr<ui::ImageView> bgImageView_, labelImageView_, arrow_;
  std::shared_ptr<ui::Label> name_, numberOfPeople_, numberOfArticle_;
  std::shared_ptr<ZACommonImageView> logo_;
  std::shared_ptr<ui::View> memberPannel_;
};
