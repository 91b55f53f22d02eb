#pragma once

// The rows of the profile card's three tables:
//   ZAProfileCardCell  a personal field: a label and either a text field (with an edit
//                      icon on the own card) or a rich-text value (education, work)
//   ZAProfileTaskCell  a daily task (condition, experience, done mark) or a level
//                      description row (position, level); title rows carry "is_title"
//   ZAProfileTopCell   a ranking entry (rank with a medal for 1 to 3, avatar, name,
//                      level badge, level and experience) or the column titles

#include <functional>
#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/ZACommonImageView.h"
#include "layout/Uniview.h"
#include "layout/ZATableViewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

class ZAProfileCardCell : public ZATableViewCell {
 public:
  static constexpr const char* kIdentifier = "ProfileCardCell";
  static constexpr double kValueWidth = 170;

  ZAProfileCardCell();

  // A plain value in the text field, editable (with the edit icon) only when asked.
  void setCategory(const std::string& category, const std::string& value, bool couldEdit);
  // A rich-text value, never editable.
  void setCategory(const std::string& category, const std::string& univiewValue);
  // {"elements": the laid-out value, "size": its size} in 170 points of width.
  static ZEJson cellUniviewInfoOfString(const std::string& text);
  // The laid-out height of a value.
  static double univiewHeightOfString(const std::string& text);

  ui::TextField& textFiled() { return *valueTextField_; }
  ui::Label& categoryLabel() { return *categoryLabel_; }
  Uniview& valueUniview() { return *valueUniview_; }
  ui::Button& editImageIcon() { return *editImageIcon_; }
  // A tap on the edit icon: the value field becomes the first responder.
  void editIconTapped();

 private:
  std::shared_ptr<ui::Label> categoryLabel_;
  std::shared_ptr<ui::TextField> valueTextField_;
  std::shared_ptr<Uniview> valueUniview_;
  std::shared_ptr<ui::Button> editImageIcon_;
};

class ZAProfileTaskCell : public ZATableViewCell {
 public:
  static constexpr const char* kIdentifier = "ProfileTaskCell";
  enum CellType { kDailyTask = 0, kLevelDescription = 1 };

  ZAProfileTaskCell();
  void setCellType(int type);
  int cellType() const { return cellType_; }
  void setData(const ZEJson& data);
  const ZEJson& data() const { return data_; }
  void setHighlighted(bool highlighted, bool animated = false) override;

  ui::Label& conditionLabel() { return *conditionLabel_; }
  ui::Label& experienceLabel() { return *experienceLabel_; }
  ui::Label& describeLabel() { return *describeLabel_; }
  ui::ImageView& describeImageView() { return *describeImageView_; }
  ui::Label& positionLabel() { return *positionLabel_; }
  ui::Label& levelLabel() { return *levelLabel_; }

 private:
  int cellType_ = kDailyTask;
  ZEJson data_;
  std::shared_ptr<ui::Label> conditionLabel_, experienceLabel_, describeLabel_, positionLabel_, levelLabel_;
  std::shared_ptr<ui::ImageView> describeImageView_;
};

class ZAProfileTopCell : public ZATableViewCell {
 public:
  static constexpr const char* kIdentifier = "ProfileTopCell";

  ZAProfileTopCell();
  void setData(const ZEJson& data);
  const ZEJson& data() const { return data_; }

  ui::Label& rankInfoLabel() { return *rankInfoLabel_; }
  ui::Label& nameInfoLabel() { return *nameInfoLabel_; }
  ui::Label& gradeInfoLabel() { return *gradeInfoLabel_; }
  ui::Label& rankTitleLabel() { return *rankTitleLabel_; }
  ui::ImageView& rankImageView() { return *rankImageView_; }
  ZAHeaderIconView& avatarView() { return *avatarView_; }
  ui::Label& nameTitleLabel() { return *nameTitleLabel_; }
  ZACommonImageView& gradeImageView() { return *gradeImageView_; }
  ui::Label& gradeTitleLabel() { return *gradeTitleLabel_; }
  ui::Label& gradeExpLabel() { return *gradeExpLabel_; }

 private:
  ZEJson data_;
  std::shared_ptr<ui::Label> rankInfoLabel_, nameInfoLabel_, gradeInfoLabel_, rankTitleLabel_,
      nameTitleLabel_, gradeTitleLabel_, gradeExpLabel_;
  std::shared_ptr<ui::ImageView> rankImageView_;
  std::shared_ptr<ZAHeaderIconView> avatarView_;
  std::shared_ptr<ZACommonImageView> gradeImageView_;
};
