#pragma once

// A one-line text input. Text is kept as UTF-8; lengths, positions and the
// selected range count UTF-16 units, as the phone's do. Becoming the first
// responder shows the keyboard (its notifications go out); resigning hides it.
// Typing goes through insertText, which replaces the selection after asking
// the delegate. While it edits, a caret blinks at the insertion point (or the
// selection shows) and the text slides sideways to keep it in sight; the editing
// keys of a computer's keyboard move it (see TextEditing.h).

#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextEditing.h"

namespace ui {

class TextField;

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

class TextField : public Control, private TextEditingKeys {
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

  // A key of a computer's keyboard (arrows, Home, End, select all, clipboard).
  void pressEditKey(Keyboard::EditKey key, bool extend = false) { editKey(key, extend); }
  bool isCaretShown() const { return blink_.isShown(); }
  // Where the caret stands for a position while editing (in the field's bounds).
  gfx::Rect caretRect(std::size_t location) const;
  // The position nearest to a point, as a tap in the edited field finds it.
  std::size_t positionAt(gfx::Point point) const;

  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  bool replace(TextRange range, const std::string& text);
  // The text as it shows: dots for a password.
  std::string shownText() const;
  gfx::Rect textArea() const;
  double xOf(const std::string& shown, std::size_t location) const;
  // Slides the text so that the moving end of the selection shows.
  void scrollToFocus();
  void drawEditing(gfx::Canvas& canvas, const gfx::Rect& area);

  const std::string& editedText() const override { return text_; }
  TextRange editedSelection() const override { return selection_; }
  void selectForKey(TextRange range) override { setSelectedRange(range); }
  bool replaceForKey(TextRange range, const std::string& text) override { return replace(range, text); }
  std::size_t lineStop(std::size_t focus, Keyboard::EditKey key) override;
  bool allowsCopy() const override { return !secure_; }
  std::string pastedText(std::string text) const override;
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
  double scrollX_ = 0;   // how far the edited text has slid left
  CaretBlink blink_{[this] { setNeedsDisplay(); }};
};

}  // namespace ui
