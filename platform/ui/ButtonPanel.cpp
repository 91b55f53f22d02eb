/*
 * Builds the panel's buttons and wires each tap to the dismissal that the derived class supplies.
 */
#include "platform/ui/ButtonPanel.h"

namespace ui {

int ButtonPanel::addPanelButton(std::string title) {
  auto button = std::make_shared<Button>(ButtonType::RoundedRect);
  button->setTitle(std::move(title));
  // Taken before the button is stored, so the first gets 0. The tap handler keeps this number, so
  // buttons_ must not be reordered afterwards.
  int index = numberOfButtons();
  button->addTarget(
      this, [this, index](Control&) { dismissWithClickedButtonIndex(index, true); }, kTouchUpInside);
  buttons_.push_back(button);
  addSubview(button);
  return index;
}

std::string ButtonPanel::buttonTitleAtIndex(int index) const {
  Button* button = buttonAtIndex(index);
  return button ? button->title(kStateNormal) : std::string();
}

Button* ButtonPanel::buttonAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return nullptr;
  return buttons_[index].get();
}

}  // namespace ui
