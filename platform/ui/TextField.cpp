#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/base/Utf16.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/BackspaceRange.h"
#include "platform/ui/Keyboard.h"

namespace ui {

TextField::TextField() = default;
TextField::TextField(const gfx::Rect& frame) : Control(frame) {}

TextField::~TextField() { Keyboard::resignedFirstResponder(this); }

void TextField::setText(std::string text) {
  text_ = base::sanitizeUtf8(text);
  selection_ = {length(), 0};
  setNeedsDisplay();
}

std::size_t TextField::length() const { return base::utf16Length(text_); }

TextRange TextRange::clampedTo(std::size_t textLength) const {
  std::size_t start = std::min(location, textLength);
  return {start, std::min(length, textLength - start)};
}

std::size_t replaceTextRange(std::string& text, TextRange range, const std::string& replacement) {
  std::size_t total = base::utf16Length(text);
  text = base::utf16Substring(text, 0, range.location) + replacement +
         base::utf16Substring(text, range.location + range.length, total);
  return range.location + base::utf16Length(replacement);
}

void TextField::setSelectedRange(TextRange range) { selection_ = range.clampedTo(length()); }

bool TextField::becomeFirstResponder() {
  if (editing_) return true;
  if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
  editing_ = true;
  Keyboard::becameFirstResponder(this, [this] { resignFirstResponder(); },
                                 {[this](const std::string& t) { return insertText(t); },
                                  [this] { deleteBackward(); }, [this] { pressReturn(); }});
  if (delegate_) delegate_->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(kEditingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  // A delegate that resigns the field again while it is asked finds it ending already.
  if (!editing_ || ending_) return true;
  ending_ = true;
  bool allowed = !delegate_ || delegate_->textFieldShouldEndEditing(*this);
  ending_ = false;
  if (!allowed || !editing_) return !editing_;
  editing_ = false;
  Keyboard::resignedFirstResponder(this);
  if (delegate_) delegate_->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(kEditingDidEnd);
  return true;
}

bool TextField::replace(TextRange range, const std::string& text) {
  std::string clean = base::sanitizeUtf8(text);
  if (delegate_ && !delegate_->shouldChangeCharacters(*this, range, clean)) return false;
  selection_ = {replaceTextRange(text_, range, clean), 0};
  sendActionsForControlEvents(kEditingChanged);
  setNeedsDisplay();
  return true;
}

bool TextField::insertText(const std::string& text) { return replace(selection_, text); }

void TextField::deleteBackward() {
  if (TextRange range = backspaceRange(text_, selection_); range.length > 0) replace(range, "");
}

void TextField::pressReturn() {
  if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
  sendActionsForControlEvents(kEditingDidEndOnExit);
}

bool TextField::showsClearButton() const {
  if (text_.empty()) return false;
  switch (clearButtonMode_) {
    case TextFieldViewMode::Never:
      return false;
    case TextFieldViewMode::WhileEditing:
      return editing_;
    case TextFieldViewMode::UnlessEditing:
      return !editing_;
    case TextFieldViewMode::Always:
      return true;
  }
  return false;
}

gfx::Rect TextField::clearButtonRect() const {
  constexpr double kSide = 19;
  gfx::Rect b = bounds();
  return {b.width() - kSide, (b.height() - kSide) / 2, kSide, kSide};
}

void TextField::clearButtonPressed() {
  if (delegate_ && !delegate_->textFieldShouldClear(*this)) return;
  text_.clear();
  selection_ = {0, 0};
  sendActionsForControlEvents(kEditingChanged);
  setNeedsDisplay();
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
  Control::touchesEnded(touches, event);
  if (!isEnabled()) return;
  if (showsClearButton() && !touches.empty() &&
      touches.front()->locationInView(this).x >= clearButtonRect().x() - 6) {
    clearButtonPressed();
    return;
  }
  becomeFirstResponder();
}

void TextField::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  bool clearShown = showsClearButton();
  gfx::Rect textArea = bounds();
  if (clearShown) textArea.size.width = std::max(0.0, textArea.width() - clearButtonRect().width() - 2);
  Label label(textArea);
  label.setFont(font_);
  label.setTextColor(textColor_);
  if (text_.empty()) {
    label.setText(placeholder_);
    label.setTextColor(gfx::Color::hex(0xB3B3B3));
  } else {
    std::string shown = text_;
    if (secure_) {
      shown.clear();
      for (std::size_t i = 0; i < length(); ++i) shown += "\u2022";
    }
    label.setText(shown);
  }
  label.draw(canvas, textArea);
  if (clearShown) {
    // A grey disc with a white cross.
    gfx::Rect b = clearButtonRect();
    gfx::Rect r{b.x() + 2, b.y() + 2, b.width() - 4, b.height() - 4};
    canvas.beginPath();
    canvas.addEllipse(r);
    canvas.fill(gfx::Color::hex(0xB3B3B3));
    double d = r.width() * 0.22;
    gfx::Point c{r.midX(), r.midY()};
    canvas.beginPath();
    canvas.moveTo({c.x - d, c.y - d});
    canvas.lineTo({c.x + d, c.y + d});
    canvas.moveTo({c.x - d, c.y + d});
    canvas.lineTo({c.x + d, c.y - d});
    canvas.setLineWidth(1.5);
    canvas.stroke(gfx::Color::white());
  }
}

}  // namespace ui
