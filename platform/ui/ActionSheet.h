#pragma once

// A sheet of buttons rising from the bottom. Index rules: the destructive
// button (when given) is 0, the other buttons follow in order, and the cancel
// button (when given) comes last.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ButtonPanel.h"
#include "platform/ui/Label.h"

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void clickedButtonAtIndex(ActionSheet&, int /*index*/) {}
  virtual void didDismissWithButtonIndex(ActionSheet&, int /*index*/) {}
};

class ActionSheet : public ButtonPanel {
 public:
  ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
              std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles = {});

  const std::string& title() const { return title_; }
  // Shows the title above the buttons; null for a sheet without one.
  Label* titleLabel() const { return titleLabel_.get(); }
  int cancelButtonIndex() const { return cancelIndex_; }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  int firstOtherButtonIndex() const { return firstOther_; }

  // Covers the view and lays the buttons out at its bottom.
  void showInView(View& view);
  void dismissWithClickedButtonIndex(int index, bool animated) override;
  // The cancel button's index; a sheet without one stays and takes the request.
  bool backOrCancel() override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  // The panel behind the title and the buttons.
  gfx::Rect panelFrame() const;

  std::string title_;
  std::shared_ptr<Label> titleLabel_;
  ActionSheetDelegate* delegate_;
  int cancelIndex_ = -1;
  int destructiveIndex_ = -1;
  int firstOther_ = -1;
};

}  // namespace ui
