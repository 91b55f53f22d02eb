#pragma once

// A multi-line text input on a scroll view: the same editing model as the text
// field (UTF-16 positions, delegate, keyboard), and a content size worked out
// from the text measured at the view's width. Lines are set as the phone's text
// view sets them: 8 points in from every edge, one point of leading below each
// line of the font's height rounded up to whole points (a 15-point font gives
// rows 19 points apart and a one-line content height of 35). While it edits, a
// caret blinks at the insertion point, or the selection shows; the editing keys
// of a computer's keyboard move them (see TextEditing.h).

#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextField.h"

namespace ui {

class TextView;

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual bool shouldChangeText(TextView&, TextRange, const std::string& /*replacement*/) { return true; }
  virtual void textViewDidChange(TextView&) {}
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual void textViewDidEndEditing(TextView&) {}
};

class TextView : public ScrollView, private TextEditingKeys {
 public:
  // Posted on the default centre after every edit the user makes (typing,
  // deleting, return), with the text view as object.
  static constexpr const char* kTextDidChangeNotification = "TextViewTextDidChangeNotification";
  static constexpr double kInset = 8;

  explicit TextView(const gfx::Rect& frame);
  ~TextView() override;

  const std::string& text() const { return text_; }
  // Replaces the text (no delegate, no change notification); the cursor goes to the end.
  virtual void setText(std::string text);
  std::size_t length() const;
  const gfx::Font& font() const { return font_; }
  void setFont(const gfx::Font& font);
  gfx::Color textColor() const { return textColor_; }
  void setTextColor(gfx::Color color) {
    textColor_ = color;
    setNeedsDisplay();
  }
  ReturnKeyType returnKeyType() const { return returnKey_; }
  void setReturnKeyType(ReturnKeyType type) { returnKey_ = type; }
  bool isEditable() const { return editable_; }
  void setEditable(bool on) { editable_ = on; }
  // Not owned.
  void setTextDelegate(TextViewDelegate* delegate) { textDelegate_ = delegate; }
  TextRange selectedRange() const { return selection_; }
  // Clamped to the text.
  void setSelectedRange(TextRange range);

  bool isFirstResponder() const { return editing_; }
  // Asks the delegate first; the keyboard rises.
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();

  // --- Typing (each asks the delegate, then tells it and the centre) ---
  // Replaces the selection; answers whether it did.
  virtual bool insertText(const std::string& text);
  // The backspace key: the selection, else the character before the cursor (a
  // surrogate pair as one).
  void deleteBackward();
  // The return key types a line feed.
  void pressReturn() { insertText("\n"); }

  // The distance from one line to the next.
  double lineAdvance() const;
  // Scrolls so that the line holding the end of the range shows.
  void scrollRangeToVisible(TextRange range);
  // Where the caret stands for a position: its rectangle in content coordinates.
  gfx::Rect caretRect(std::size_t location);
  // The position nearest to a point of the content.
  std::size_t positionAt(gfx::Point point);
  bool isCaretShown() const { return blink_.isShown(); }
  // A key of a computer's keyboard (arrows, Home, End, select all, clipboard).
  void pressEditKey(Keyboard::EditKey key, bool extend = false) { editKey(key, extend); }

  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void layoutSubviews() override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  // One line of the wrapped text: bytes of the text and the positions they hold.
  struct Line {
    std::size_t byteBegin = 0, byteEnd = 0;
    std::size_t begin = 0, end = 0;
    bool endsParagraph = false;
  };
  bool replace(TextRange range, const std::string& text);
  void updateContentSize();
  // The wrapped lines, worked out again after the text, the font or the width changed.
  const std::vector<Line>& lines();
  std::size_t lineOf(std::size_t location);
  // The x of a position on its line, and the position on a line nearest to an x.
  double xOnLine(std::size_t line, std::size_t location);
  std::size_t positionOnLine(std::size_t line, double x);

  const std::string& editedText() const override { return text_; }
  TextRange editedSelection() const override { return selection_; }
  void selectForKey(TextRange range) override;
  bool replaceForKey(TextRange range, const std::string& text) override;
  std::size_t lineStop(std::size_t focus, Keyboard::EditKey key) override;
  std::string pastedText(std::string text) const override;

  std::string text_;
  gfx::Font font_ = gfx::Font::systemFont(17);
  gfx::Color textColor_ = gfx::Color::black();
  ReturnKeyType returnKey_ = ReturnKeyType::Default;
  bool editable_ = true;
  TextViewDelegate* textDelegate_ = nullptr;
  TextRange selection_;
  bool editing_ = false;
  bool askingToBegin_ = false;
  double laidOutWidth_ = -1;
  std::vector<Line> lines_;
  bool linesValid_ = false;
  double linesWidth_ = -1;
  CaretBlink blink_{[this] { setNeedsDisplay(); }};
};

}  // namespace ui
