/*
 * Builds a sheet of buttons, places it over a view and reports the chosen button to a delegate.
 * The constructor fixes the button order and with it the indices; showInView() computes the frames
 * from the view's size and makes the sheet visible, which draw() and backOrCancel() test. Taps and
 * the back request end in dismissWithClickedButtonIndex().
 */
#include "platform/ui/ActionSheet.h"

#include <algorithm>

#include "platform/ui/Renderer.h"

namespace ui {

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                         std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(delegate) {
  setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.4));
  // The order of adding makes the index: with a destructive button, two others and a cancel button
  // they get 0, 1 and 2, and 3, and firstOther_ is 1. An empty title adds no button and leaves its
  // index at -1.
  if (!destructiveButtonTitle.empty()) destructiveIndex_ = addPanelButton(std::move(destructiveButtonTitle));
  for (auto& t : otherButtonTitles) {
    int i = addPanelButton(std::move(t));
    if (firstOther_ < 0) firstOther_ = i;
  }
  if (!cancelButtonTitle.empty()) cancelIndex_ = addPanelButton(std::move(cancelButtonTitle));
  if (!title_.empty()) {
    titleLabel_ = std::make_shared<Label>(gfx::Rect{});
    titleLabel_->setText(title_);
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(2);
    addSubview(titleLabel_);
  }
}

void ActionSheet::showInView(View& view) {
  setFrame(view.bounds());
  view.addSubview(ref());
  double w = bounds().width();
  // Rows are 50 high above a margin of 10: in a view 480 high, three buttons start at 480 - 10 -
  // 150 = 320. A cancel button in the last row sits 5 lower, at 425, and ends at 469.
  double y = bounds().height() - 10 - 50 * numberOfButtons();
  for (int i = 0; i < numberOfButtons(); ++i) {
    buttons_[i]->setFrame({20, y + 50 * i + (i == cancelIndex_ ? 5 : 0), w - 40, 44});
  }
  if (titleLabel_) {
    double h = std::min(40.0, titleLabel_->sizeThatFits({w - 40, 40}).height);
    titleLabel_->setFrame({20, y - 8 - h, w - 40, h});
  }
  visible_ = true;
  setNeedsDisplay();
}

gfx::Rect ActionSheet::panelFrame() const {
  double top = bounds().height() - 10 - 50 * numberOfButtons();
  // The title's frame already lies above the buttons, so its top replaces theirs; the panel then
  // starts 10 higher and reaches the bottom edge.
  if (titleLabel_) top = titleLabel_->frame().y();
  return {0, top - 10, bounds().width(), bounds().height() - top + 10};
}

void ActionSheet::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
  View::draw(canvas, rect);
  if (!visible_) return;
  Renderer::drawRoundedBox(canvas, panelFrame(), 0, gfx::Color::rgba(0.12, 0.13, 0.16, 0.92),
                           gfx::Color::rgba(0.3, 0.3, 0.35), 1);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
  // Holds the sheet until the last delegate call, since removal from the superview or the delegate
  // may drop the other references.
  auto keep = ref();
  if (delegate_) delegate_->clickedButtonAtIndex(*this, index);
  removeFromSuperview();
  visible_ = false;
  if (delegate_) delegate_->didDismissWithButtonIndex(*this, index);
}

bool ActionSheet::backOrCancel() {
  if (!visible_) return false;
  if (cancelIndex_ >= 0) dismissWithClickedButtonIndex(cancelIndex_, true);
  return true;
}

}  // namespace ui
