#pragma once

// A modal alert: title, message and buttons. The cancel button (when given) is
// index 0 and the other buttons follow in order; added buttons come after.
// A tap on a button tells the delegate, then the alert goes.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ButtonPanel.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void clickedButtonAtIndex(AlertView&, int /*index*/) {}
  virtual void willDismissWithButtonIndex(AlertView&, int /*index*/) {}
  virtual void didDismissWithButtonIndex(AlertView&, int /*index*/) {}
};

class AlertView : public ButtonPanel {
 public:
  AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
            std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  int addButtonWithTitle(std::string title);
  int cancelButtonIndex() const { return cancelIndex_; }
  // -1 when there is none.
  int firstOtherButtonIndex() const {
    return cancelIndex_ == 0 ? (numberOfButtons() > 1 ? 1 : -1) : (numberOfButtons() > 0 ? 0 : -1);
  }
  AlertViewDelegate* delegate() const { return delegate_; }
  void setDelegate(AlertViewDelegate* delegate) { delegate_ = delegate; }

  // Covers the key window, dimming it, with the alert box in the middle.
  void show();
  void dismissWithClickedButtonIndex(int index, bool animated) override;
  // The cancel button's index; an alert without one stays and takes the request.
  bool backOrCancel() override;

  void layoutSubviews() override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  std::string title_;
  std::string message_;
  AlertViewDelegate* delegate_;
  int cancelIndex_ = -1;
};

}  // namespace ui
