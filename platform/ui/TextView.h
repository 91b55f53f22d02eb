#pragma once

// A multi-line text input on a scroll view: the same editing model as the text
// field (UTF-16 positions, delegate, keyboard), and a content size worked out
// from the text measured at the view's width.

#include <string>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace ui {

class TextView;

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool shouldChangeText(TextView&, TextRange, const std::string& /*replacement*/) { return true; }
  virtual void textViewDidChange(TextView&) {}
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual void textViewDidEndEditing(TextView&) {}
};

class TextView : public ScrollView {
 public:
  explicit TextView(const gfx::Rect& frame);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  std::size_t length() const;
  const gfx::Font& font() const { return font_; }
  void setFont(const gfx::Font& font);
  ReturnKeyType returnKeyType() const { return returnKey_; }
  void setReturnKeyType(ReturnKeyType type) { returnKey_ = type; }
  bool isEditable() const { return editable_; }
  void setEditable(bool on) { editable_ = on; }
  void setTextDelegate(TextViewDelegate* delegate) { textDelegate_ = delegate; }
  TextRange selectedRange() const { return selection_; }
  void setSelectedRange(TextRange range);

  bool isFirstResponder() const { return editing_; }
  bool becomeFirstResponder();
  bool resignFirstResponder();
  bool insertText(const std::string& text);

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  void updateContentSize();
  std::string text_;
  gfx::Font font_ = gfx::Font::systemFont(17);
  ReturnKeyType returnKey_ = ReturnKeyType::Default;
  bool editable_ = true;
  TextViewDelegate* textDelegate_ = nullptr;
  TextRange selection_;
  bool editing_ = false;
};

}  // namespace ui
