#pragma once

// The common part of alerts and action sheets: a view holding buttons by index,
// where a tap on button i dismisses the panel with index i.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace ui {

class ButtonPanel : public View {
 public:
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  // Empty, or null, for an index out of range.
  std::string buttonTitleAtIndex(int index) const;
  Button* buttonAtIndex(int index) const;
  bool isVisible() const { return visible_; }

  virtual void dismissWithClickedButtonIndex(int index, bool animated) = 0;

 protected:
  using View::View;
  // Adds a button at the next index and answers that index.
  int addPanelButton(std::string title);

  std::vector<std::shared_ptr<Button>> buttons_;
  bool visible_ = false;
};

}  // namespace ui
