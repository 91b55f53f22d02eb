/*
 * Shows a box with title, message and buttons over the key window and reports the choice to a
 * delegate. The constructor and addButtonWithTitle() collect buttons, show() attaches the alert
 * and lays it out, and dismissal runs through dismissWithClickedButtonIndex(). The box is not a
 * view of its own: layoutSubviews() and draw() each compute it from the same numbers.
 */
#include "platform/ui/AlertView.h"

#include "platform/gfx/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : ButtonPanel(Screen::main().bounds()),
      title_(std::move(title)),
      message_(std::move(message)),
      delegate_(delegate) {
  setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.4));
  // Added before the others so that it gets index 0; firstOtherButtonIndex() relies on that.
  if (!cancelButtonTitle.empty()) cancelIndex_ = addButtonWithTitle(std::move(cancelButtonTitle));
  for (auto& t : otherButtonTitles) addButtonWithTitle(std::move(t));
}

int AlertView::addButtonWithTitle(std::string title) {
  int index = addPanelButton(std::move(title));
  setNeedsLayout();
  return index;
}

void AlertView::show() {
  auto window = Application::shared().keyWindowRef();
  // Without a key window the alert stays hidden, and backOrCancel() leaves the request to others.
  if (!window) return;
  setFrame(window->bounds());
  window->addSubview(ref());
  visible_ = true;
  layoutIfNeeded();
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
  auto keep = ref();  // the delegate may drop its reference
  if (delegate_) delegate_->clickedButtonAtIndex(*this, index);
  // delegate_ is tested again before each call because the previous callback may have changed it
  // through setDelegate().
  if (delegate_) delegate_->willDismissWithButtonIndex(*this, index);
  removeFromSuperview();
  visible_ = false;
  if (delegate_) delegate_->didDismissWithButtonIndex(*this, index);
}

bool AlertView::backOrCancel() {
  if (!visible_) return false;
  // Without a cancel button the alert stays up, yet true is still returned, so the request counts
  // as handled.
  if (cancelIndex_ >= 0) dismissWithClickedButtonIndex(cancelIndex_, true);
  return true;
}

void AlertView::layoutSubviews() {
  double w = 284, x = (bounds().width() - w) / 2;
  int n = numberOfButtons();
  // One or two buttons share a single row, giving 164; three are stacked and give 120 + 132 = 252.
  // Change this together with the same formula in draw(), or the buttons leave the painted box.
  double h = 120 + (n > 2 ? 44 * n : 44);
  double y = (bounds().height() - h) / 2;
  // Two buttons sit side by side, the cancel one on the left; more stack up.
  for (int i = 0; i < n; ++i) {
    if (n == 2) {
      // With w = 284 the buttons are 127 wide and start 10 and 142 from the box's left edge.
      buttons_[i]->setFrame({x + 10 + i * (w - 20) / 2, y + h - 54, (w - 30) / 2, 44});
    } else {
      // Three stacked buttons start at 110, 154 and 198; the last ends at 238 inside the 252 high
      // box. A single button also takes this branch.
      buttons_[i]->setFrame({x + 10, y + 110 + 44 * i, w - 20, 40});
    }
  }
}

void AlertView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  double w = 284;
  int n = numberOfButtons();
  double h = 120 + (n > 2 ? 44 * n : 44);
  gfx::Rect box{(bounds().width() - w) / 2, (bounds().height() - h) / 2, w, h};
  Renderer::drawRoundedBox(canvas, box, 8, gfx::Color::rgba(0.05, 0.1, 0.3, 0.9), gfx::Color::white(), 2);
  // The texts are drawn by temporary labels that never join the view tree. A label draws in its
  // own coordinates, so the canvas is moved to its frame and restored afterwards. The title takes
  // 10 to 40 and the message 44 to 100, above the buttons at 110.
  Label title({box.x() + 10, box.y() + 10, w - 20, 30});
  title.setText(title_);
  title.setFont(gfx::Font::boldSystemFont(18));
  title.setTextColor(gfx::Color::white());
  title.setTextAlignment(TextAlignment::Center);
  canvas.save();
  canvas.translate(title.frame().x(), title.frame().y());
  title.draw(canvas, title.bounds());
  canvas.restore();
  Label message({box.x() + 10, box.y() + 44, w - 20, 56});
  message.setText(message_);
  message.setNumberOfLines(3);
  message.setFont(gfx::Font::systemFont(15));
  message.setTextColor(gfx::Color::white());
  message.setTextAlignment(TextAlignment::Center);
  canvas.save();
  canvas.translate(message.frame().x(), message.frame().y());
  message.draw(canvas, message.bounds());
  canvas.restore();
}

}  // namespace ui
