#include "platform/ui/ActionSheet.h"

namespace ui {

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                         std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(delegate) {
  setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.4));
  if (!destructiveButtonTitle.empty()) destructiveIndex_ = addPanelButton(std::move(destructiveButtonTitle));
  for (auto& t : otherButtonTitles) {
    int i = addPanelButton(std::move(t));
    if (firstOther_ < 0) firstOther_ = i;
  }
  if (!cancelButtonTitle.empty()) cancelIndex_ = addPanelButton(std::move(cancelButtonTitle));
}

void ActionSheet::showInView(View& view) {
  setFrame(view.bounds());
  view.addSubview(ref());
  double w = bounds().width();
  double y = bounds().height() - 10 - 50 * numberOfButtons();
  for (int i = 0; i < numberOfButtons(); ++i) {
    buttons_[i]->setFrame({20, y + 50 * i + (i == cancelIndex_ ? 5 : 0), w - 40, 44});
  }
  visible_ = true;
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
  auto keep = ref();
  if (delegate_) delegate_->clickedButtonAtIndex(*this, index);
  removeFromSuperview();
  visible_ = false;
  if (delegate_) delegate_->didDismissWithButtonIndex(*this, index);
}

}  // namespace ui
