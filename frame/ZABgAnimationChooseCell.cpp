/*
 * Builds a table row of two picture buttons for choosing an animation. setLeftInfo fills the
 * buttons from dictionaries; an "id" becomes the button's tag and, compared with the current id,
 * decides whether its frame shows. A tap runs configButtonPressed, which reads the id back from
 * the tag and passes it to the delegate. The tap itself doesn't move the frame, so the owner has
 * to call setLeftInfo again with the new id.
 */
#include "frame/ZABgAnimationChooseCell.h"

#include "frame/UIImage_Category.h"

ZABgAnimationConfigButton::ZABgAnimationConfigButton(const gfx::Rect& frame) : ui::View(frame) {
  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, 155, 70));
  titleLabel_ = std::make_shared<ui::Label>(gfx::Rect(0, 72, 155, 17));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setFont(gfx::Font::systemFont(15));
  titleLabel_->setTextColor(gfx::Color::hex(0xB4B4B4));
  titleLabel_->setBackgroundColor(gfx::Color::clear());
  frame_ = std::make_shared<ui::ImageView>(gfx::Rect(4, 6, 147, 70));
  frame_->setImage(UIImage_Category::imageNamed("setting_frame@2x.png").stretchable(6, 6));
  // The frame is added last and covers most of the button, so touches have to pass through it to
  // reach the button.
  frame_->setUserInteractionEnabled(false);
  addSubview(button_);
  addSubview(titleLabel_);
  addSubview(frame_);
  setIsSelected(false);
}

void ZABgAnimationConfigButton::setButtonInfo(const base::DictionaryRef& info) {
  // A null info leaves the previous tag, picture and title in place.
  if (!info) return;
  button_->setTag(static_cast<int>(info->get("id").intValue()));
  const auto& img = info->get("img");
  button_->setBackgroundImage(
      UIImage_Category::imageNamed(img.isString() ? img.stringValue().str() : std::string()));
  const auto& name = info->get("name");
  titleLabel_->setText(name.isString() ? name.stringValue().str() : std::string());
}

void ZABgAnimationConfigButton::setIsSelected(bool selected) {
  selected_ = selected;
  frame_->setHidden(!selected);
}

void ZABgAnimationConfigButton::setButtonTarget(const void* target, ui::Control::Action action) {
  button_->addTarget(target, std::move(action), ui::kTouchUpInside);
}

ZABgAnimationChooseCell::ZABgAnimationChooseCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  using Button = ZABgAnimationConfigButton;
  // The buttons are centred on x 72 and 228. At 155 points wide they span -5.5 to 149.5 and 150.5
  // to 305.5, which leaves a gap of one point.
  left_ = std::make_shared<Button>(gfx::Rect(72 - Button::kWidth / 2, 0, Button::kWidth, Button::kHeight));
  right_ = std::make_shared<Button>(gfx::Rect(228 - Button::kWidth / 2, 0, Button::kWidth, Button::kHeight));
  for (auto* button : {left_.get(), right_.get()}) {
    button->setCenter({button->center().x, 42.5});
    // Both buttons share one handler, which tells them apart by the sender's tag.
    button->setButtonTarget(this, [this](ui::Control& sender) { configButtonPressed(sender); });
    contentView().addSubview(button->ref());
  }
}

void ZABgAnimationChooseCell::setLeftInfo(const base::DictionaryRef& left, const base::DictionaryRef& right,
                                          int currentAnimationId) {
  left_->setButtonInfo(left);
  left_->setIsSelected(left && left->get("id").intValue() == currentAnimationId);
  // Set either way, because a reused cell may have had its right button hidden by an earlier row
  // with one choice.
  right_->setHidden(!right);
  if (!right) return;
  right_->setButtonInfo(right);
  right_->setIsSelected(right->get("id").intValue() == currentAnimationId);
}

void ZABgAnimationChooseCell::configButtonPressed(ui::Control& sender) {
  if (delegate_) delegate_->zaBgAnimationChooseCell(*this, sender.tag());
}
