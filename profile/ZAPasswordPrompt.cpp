/*
 * Asks for a password in an alert with a secure field placed on top of it. The prompt is its own
 * delegate: showing it focuses the field, and a confirming tap moves the stored callback out
 * before running it, so the callback runs at most once.
 */
#include "profile/ZAPasswordPrompt.h"

namespace {

// The alert's box as the alert draws it: 284 wide, 164 high with two buttons.
constexpr double kBoxWidth = 284;
constexpr double kBoxHeight = 164;

}  // namespace

ZAPasswordPrompt::ZAPasswordPrompt(Confirmed confirmed)
    : ui::AlertView("请输入访问密码", "\n", nullptr, "取消", {"确认"}), confirmed_(std::move(confirmed)) {
  setDelegate(this);
  field_ = std::make_shared<ui::TextField>(gfx::Rect(0, 0, 260, 25));
  field_->setTag(kFieldTag);
  field_->setFont(gfx::Font::systemFont(16));
  field_->setSecureTextEntry(true);
  field_->setBackgroundColor(gfx::Color::white());
  addSubview(field_);
}

std::shared_ptr<ZAPasswordPrompt> ZAPasswordPrompt::show(Confirmed confirmed) {
  auto prompt = std::make_shared<ZAPasswordPrompt>(std::move(confirmed));
  prompt->ui::AlertView::show();
  prompt->field_->becomeFirstResponder();
  return prompt;
}

std::string ZAPasswordPrompt::trimmedPassword(std::string_view text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  // For "  ab c " first is 2 and last is 5, giving the four characters "ab c"; inner spaces stay.
  auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

void ZAPasswordPrompt::layoutSubviews() {
  ui::AlertView::layoutSubviews();
  // Centres the assumed box in the actual bounds. At 320 by 480 the box starts at (18, 158) and
  // the field at (30, 208), 12 points in from either side.
  double x = (bounds().width() - kBoxWidth) / 2, y = (bounds().height() - kBoxHeight) / 2;
  field_->setFrame({x + 10 + (kBoxWidth - 280) / 2, y + 50, 260, 25});
}

void ZAPasswordPrompt::clickedButtonAtIndex(ui::AlertView&, int index) {
  field_->resignFirstResponder();
  if (index == cancelButtonIndex() || !confirmed_) return;
  // The callback may drop the last reference to this prompt.
  auto confirmed = std::move(confirmed_);
  confirmed(trimmedPassword(field_->text()));
}
