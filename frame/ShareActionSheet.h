#pragma once

// The sheet that slides up to share an item: a row of three picture buttons
// (WeChat friend, WeChat moments, QQ) above the cancel row. The picture buttons
// report to the share delegate, which shares through the kits; they do not close
// the sheet. "取消" does, and so do a tap on the dimmed screen above the sheet,
// Escape and the mouse's back button.

#include <memory>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"

class ShareActionSheet;

class ShareActionSheetDelegate {
 public:
  virtual ~ShareActionSheetDelegate() = default;
  virtual void shareButtonClick(ShareActionSheet& sheet, ui::Button& shareButton) = 0;
};

class ShareActionSheet : public ui::ActionSheet {
 public:
  static constexpr double kShareButtonSize = 57;

  // Not retained: the delegate is told while it lives.
  explicit ShareActionSheet(std::weak_ptr<ShareActionSheetDelegate> delegate);

  // The platform's presentation, then the sheet's own frame: its rows pushed
  // 100 points down below the picture row.
  void showInView(ui::View& view);
  void dismissWithClickedButtonIndex(int index, bool animated) override;
  bool backOrCancel() override;
  // The row of "取消": the cancel button before OS 7, the first row from then on.
  int cancelRowIndex() const { return modern_ ? 0 : cancelButtonIndex(); }
  // The dimmed screen behind the sheet while it is up; a tap on it cancels.
  const std::shared_ptr<ui::View>& outsideView() const { return outside_; }

  ui::Button& shareWXButton() const { return *shareWXButton_; }
  ui::Button& shareWXCircleFriend() const { return *shareWXCircleFriend_; }
  ui::Button& shareQQButton() const { return *shareQQButton_; }
  std::shared_ptr<ShareActionSheetDelegate> actionSheetDelegate() const {
    return actionSheetDelegate_.lock();
  }
  void setActionSheetDelegate(std::weak_ptr<ShareActionSheetDelegate> delegate) {
    actionSheetDelegate_ = std::move(delegate);
  }

 private:
  std::shared_ptr<ui::Button> makeShareButton(double x, const char* image);
  void clickButton(ui::Button& button);
  void layoutRows(bool modern);

  bool modern_;
  std::weak_ptr<ShareActionSheetDelegate> actionSheetDelegate_;
  std::shared_ptr<ui::Button> shareWXButton_, shareWXCircleFriend_, shareQQButton_;
  std::shared_ptr<ui::View> outside_;
};
