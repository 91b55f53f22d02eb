#pragma once

// One row of the background-animation choices: two picture buttons side by side
// (the right one hidden when the row has one choice), the current choice framed.

#include <memory>

#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZABgAnimationConfigButton : public ui::View {
 public:
  static constexpr double kWidth = 155;
  static constexpr double kHeight = 85;

  explicit ZABgAnimationConfigButton(const gfx::Rect& frame);

  // {"id", "img", "name"}: the button's tag, its picture and its title.
  void setButtonInfo(const base::DictionaryRef& info);
  void setIsSelected(bool selected);
  bool isSelected() const { return selected_; }
  void setButtonTarget(const void* target, ui::Control::Action action);

  ui::Button& button() { return *button_; }
  ui::Label& titleLabel() { return *titleLabel_; }
  ui::ImageView& selectionFrame() { return *frame_; }

 private:
  std::shared_ptr<ui::Button> button_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> frame_;
  bool selected_ = false;
};

class ZABgAnimationChooseCell;

class ZABgAnimationChooseCellDelegate {
 public:
  virtual ~ZABgAnimationChooseCellDelegate() = default;
  virtual void zaBgAnimationChooseCell(ZABgAnimationChooseCell& cell, int chooseAnimationId) = 0;
};

class ZABgAnimationChooseCell : public ui::TableViewCell {
 public:
  explicit ZABgAnimationChooseCell(std::string reuseIdentifier = {});

  static double height() { return 100; }
  // A null right info hides the right button.
  void setLeftInfo(const base::DictionaryRef& left, const base::DictionaryRef& right, int currentAnimationId);
  void setDelegate(ZABgAnimationChooseCellDelegate* delegate) { delegate_ = delegate; }

  ZABgAnimationConfigButton& leftButton() { return *left_; }
  ZABgAnimationConfigButton& rightButton() { return *right_; }

 private:
  void configButtonPressed(ui::Control& sender);
  std::shared_ptr<ZABgAnimationConfigButton> left_, right_;
  ZABgAnimationChooseCellDelegate* delegate_ = nullptr;
};
