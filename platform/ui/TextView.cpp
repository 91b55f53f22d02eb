#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/base/Utf16.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"

namespace ui {

namespace {
constexpr double kInset = 8;
}

TextView::TextView(const gfx::Rect& frame) : ScrollView(frame) {
  setBackgroundColor(gfx::Color::white());
  updateContentSize();
}

void TextView::setText(std::string text) {
  text_ = base::sanitizeUtf8(text);
  selection_ = {length(), 0};
  updateContentSize();
}

std::size_t TextView::length() const { return base::utf16Length(text_); }

void TextView::setFont(const gfx::Font& font) {
  font_ = font;
  updateContentSize();
}

void TextView::setSelectedRange(TextRange range) { selection_ = range.clampedTo(length()); }

void TextView::updateContentSize() {
  Label probe;
  probe.setFont(font_);
  probe.setNumberOfLines(0);
  probe.setLineBreakMode(LineBreakMode::WordWrap);
  probe.setText(text_.empty() ? " " : text_);
  double width = std::max(0.0, bounds().width() - 2 * kInset);
  auto lines = probe.linesForWidth(width);
  double height = lines.size() * font_.lineHeight() + 2 * kInset;
  setContentSize({bounds().width(), height});
  setNeedsDisplay();
}

bool TextView::becomeFirstResponder() {
  if (editing_) return true;
  if (!editable_) return false;
  editing_ = true;
  Keyboard::show();
  if (textDelegate_) textDelegate_->textViewDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!editing_) return true;
  editing_ = false;
  Keyboard::hide();
  if (textDelegate_) textDelegate_->textViewDidEndEditing(*this);
  return true;
}

bool TextView::insertText(const std::string& text) {
  std::string clean = base::sanitizeUtf8(text);
  if (textDelegate_ && !textDelegate_->shouldChangeText(*this, selection_, clean)) return false;
  selection_ = {replaceTextRange(text_, selection_, clean), 0};
  updateContentSize();
  if (textDelegate_) textDelegate_->textViewDidChange(*this);
  return true;
}

void TextView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  Label label({kInset, kInset, bounds().width() - 2 * kInset, contentSize().height - 2 * kInset});
  label.setFont(font_);
  label.setNumberOfLines(0);
  label.setLineBreakMode(LineBreakMode::WordWrap);
  label.setText(text_);
  canvas.save();
  canvas.translate(kInset, kInset);
  label.draw(canvas, label.bounds());
  canvas.restore();
}

}  // namespace ui
