#pragma once

// A one-line text input. Text is kept as UTF-8; lengths, positions and the
// selected range count UTF-16 units, as the phone's do. Becoming the first
// responder shows the keyboard (its notifications go out); resigning hides it.
// Typing goes through insertText, which replaces the selection after asking
// the delegate.

#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace ui {

class TextField;

// A range of a text in UTF-16 units, as text input counts them.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  bool operator==(const TextRange&) const = default;
  // The part of the range that lies within a text of `textLength` units.
  TextRange clampedTo(std::size_t textLength) const;
};

// Replaces `range` (UTF-16 units, already within the text) of the UTF-8 `text` with
// `replacement`; answers the caret position just after the inserted text.
std::size_t replaceTextRange(std::string& text, TextRange range, const std::string& replacement);

enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done };
// When the clear button (a small cross at the right end) shows; it never shows on
// an empty field.
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool shouldChangeCharacters(TextField&, TextRange, const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
  // Asked before the field stops editing; false keeps it editing.
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  // The clear button was pressed; false keeps the text.
  virtual bool textFieldShouldClear(TextField&) { return true; }
};

class TextField : public Control {
 public:
  TextField();
  explicit TextField(const gfx::Rect& frame);
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  std::size_t length() const;  // UTF-16 units
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    setNeedsDisplay();
  }
  const gfx::Font& font() const { return font_; }
  void setFont(const gfx::Font& font) {
    font_ = font;
    setNeedsDisplay();
  }
  gfx::Color textColor() const { return textColor_; }
  void setTextColor(gfx::Color color) {
    textColor_ = color;
    setNeedsDisplay();
  }
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsDisplay();
  }
  // Whether the clear button shows now, and where.
  bool showsClearButton() const;
  gfx::Rect clearButtonRect() const;
  // The clear button's press: empties the field unless the delegate refuses.
  void clearButtonPressed();
  ReturnKeyType returnKeyType() const { return returnKey_; }
  void setReturnKeyType(ReturnKeyType type) { returnKey_ = type; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool on) {
    secure_ = on;
    setNeedsDisplay();
  }
  // Not owned.
  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

  TextRange selectedRange() const { return selection_; }
  // Clamped to the text.
  void setSelectedRange(TextRange range);

  bool isFirstResponder() const { return editing_; }
  bool becomeFirstResponder();
  bool resignFirstResponder();
  // Typing: replaces the selection unless the delegate refuses; answers whether it did.
  bool insertText(const std::string& text);
  void deleteBackward();
  // The return key: asks the delegate and sends kEditingDidEndOnExit when allowed.
  void pressReturn();

  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  bool replace(TextRange range, const std::string& text);
  std::string text_;
  std::string placeholder_;
  gfx::Font font_ = gfx::Font::systemFont(17);
  ReturnKeyType returnKey_ = ReturnKeyType::Default;
  bool secure_ = false;
  TextFieldDelegate* delegate_ = nullptr;
  TextRange selection_;
  gfx::Color textColor_ = gfx::Color::black();
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  bool editing_ = false;
  bool ending_ = false;  // asking the delegate whether to stop editing
};

}  // namespace ui
