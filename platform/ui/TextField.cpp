#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/base/Utf16.h"
#include "platform/gfx/Canvas.h"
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
  if (!editing_) return true;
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
  if (selection_.length > 0) {
    replace(selection_, "");
  } else if (selection_.location > 0) {
    // A surrogate pair goes as one character.
    std::size_t start = selection_.location - 1;
    char16_t c = base::utf16At(text_, start);
    if (start > 0 && c >= 0xDC00 && c <= 0xDFFF) --start;
    replace({start, selection_.location - start}, "");
  }
}

void TextField::pressReturn() {
  if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
  sendActionsForControlEvents(kEditingDidEndOnExit);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
  Control::touchesEnded(touches, event);
  if (isEnabled()) becomeFirstResponder();
}

void TextField::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  Label label(bounds());
  label.setFont(font_);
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
  label.draw(canvas, bounds());
}

}  // namespace ui
