#pragma once

// A sheet of buttons rising from the bottom. Index rules: the destructive
// button (when given) is 0, the other buttons follow in order, and the cancel
// button (when given) comes last.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void clickedButtonAtIndex(ActionSheet&, int /*index*/) {}
  virtual void didDismissWithButtonIndex(ActionSheet&, int /*index*/) {}
};

class ActionSheet : public View {
 public:
  ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
              std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles = {});

  const std::string& title() const { return title_; }
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  std::string buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return cancelIndex_; }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  int firstOtherButtonIndex() const { return firstOther_; }
  bool isVisible() const { return visible_; }
  Button* buttonAtIndex(int index) const;

  // Covers the view and lays the buttons out at its bottom.
  void showInView(View& view);
  void dismissWithClickedButtonIndex(int index, bool animated);

 private:
  int add(std::string title);

  std::string title_;
  ActionSheetDelegate* delegate_;
  std::vector<std::shared_ptr<Button>> buttons_;
  int cancelIndex_ = -1;
  int destructiveIndex_ = -1;
  int firstOther_ = -1;
  bool visible_ = false;
};

}  // namespace ui
