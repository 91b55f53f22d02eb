#pragma once

// A text view that shows a grey hint while it is empty. It follows every text
// change of the application (the change notification reaches it from any text
// view), and shows or hides the hint by its own text. (A small view of the
// screen frame's family, kept here because the input bars stand on it.)

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

class ZAUIPlaceHolderTextView : public ui::TextView {
 public:
  static constexpr int kPlaceholderTag = 999;

  explicit ZAUIPlaceHolderTextView(const gfx::Rect& frame);
  ~ZAUIPlaceHolderTextView() override;

  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  gfx::Color placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(gfx::Color color);
  // Made once the hint is not empty.
  ui::Label* placeholderLabel() const { return placeholderLabel_.get(); }
  // Whether the hint shows now.
  bool isPlaceholderShown() const { return placeholderLabel_ && placeholderLabel_->alpha() > 0; }

  // The hint follows the text (nothing while the hint is empty).
  void textChanged();
  void setText(std::string text) override;
  // Inserts as the text view does, then scrolls to the end of the text. Systems
  // before 5.0 insert by hand at the selection remembered when the view last
  // resigned first responder.
  bool insertText(const std::string& text) override;
  // Remembers the selection, then resigns as the text view does.
  bool resignFirstResponder() override;

 private:
  void updateLabel();
  std::string placeholder_;
  gfx::Color placeholderColor_;
  std::shared_ptr<ui::Label> placeholderLabel_;
  ui::TextRange selectedRange_;
};
