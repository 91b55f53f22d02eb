#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextMeasurer.h"
#include "platform/ui/BackspaceRange.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"

namespace ui {

namespace {

std::vector<Label::Line> wrapLines(const std::string& text, const gfx::Font& font, double width) {
  Label probe;
  probe.setFont(font);
  probe.setNumberOfLines(0);
  probe.setLineBreakMode(LineBreakMode::WordWrap);
  probe.setText(text);
  return probe.linesForWidth(std::max(1.0, width));
}

}  // namespace

TextView::TextView(const gfx::Rect& frame) : ScrollView(frame) {
  setBackgroundColor(gfx::Color::white());
  updateContentSize();
}

TextView::~TextView() { Keyboard::resignedFirstResponder(this); }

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

void TextView::setSelectedRange(TextRange range) {
  selection_ = range.clampedTo(length());
  setNeedsDisplay();
}

double TextView::lineAdvance() const {
  return std::ceil(gfx::TextMeasurer::current()->metrics(font_).lineHeight - 1e-9) + 1;
}

void TextView::updateContentSize() {
  laidOutWidth_ = bounds().width();
  auto lines = wrapLines(text_, font_, bounds().width() - 2 * kInset);
  double height = static_cast<double>(std::max<std::size_t>(1, lines.size())) * lineAdvance() + 2 * kInset;
  setContentSize({bounds().width(), height});
  setNeedsDisplay();
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  if (bounds().width() != laidOutWidth_) updateContentSize();
}

bool TextView::becomeFirstResponder() {
  if (editing_ || askingToBegin_) return true;
  if (!editable_) return false;
  // The delegate may ask for the keyboard itself while it is asked; that call
  // joins this one.
  askingToBegin_ = true;
  bool allowed = !textDelegate_ || textDelegate_->textViewShouldBeginEditing(*this);
  askingToBegin_ = false;
  if (!allowed || editing_) return allowed;
  editing_ = true;
  Keyboard::becameFirstResponder(this, [this] { resignFirstResponder(); },
                                 {[this](const std::string& t) { return insertText(t); },
                                  [this] { deleteBackward(); }, [this] { pressReturn(); }});
  if (textDelegate_) textDelegate_->textViewDidBeginEditing(*this);
  setNeedsDisplay();
  return true;
}

bool TextView::resignFirstResponder() {
  if (!editing_) return true;
  editing_ = false;
  Keyboard::resignedFirstResponder(this);
  if (textDelegate_) textDelegate_->textViewDidEndEditing(*this);
  setNeedsDisplay();
  return true;
}

bool TextView::replace(TextRange range, const std::string& text) {
  std::string clean = base::sanitizeUtf8(text);
  if (textDelegate_ && !textDelegate_->shouldChangeText(*this, range, clean)) return false;
  selection_ = {replaceTextRange(text_, range, clean), 0};
  updateContentSize();
  if (textDelegate_) textDelegate_->textViewDidChange(*this);
  base::Value self;
  if (auto ref = weak_from_this().lock()) self = base::Value(ref);
  base::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, self);
  return true;
}

bool TextView::insertText(const std::string& text) { return replace(selection_, text); }

void TextView::deleteBackward() {
  if (TextRange range = backspaceRange(text_, selection_); range.length > 0) replace(range, "");
}

std::pair<std::size_t, double> TextView::caretPosition(std::size_t location) const {
  std::string prefix = base::utf16Substring(text_, 0, location);
  auto lines = wrapLines(prefix, font_, bounds().width() - 2 * kInset);
  if (lines.empty()) return {0, 0};
  // Trailing blanks of the last line still move the cursor.
  double x = lines.back().width;
  std::size_t blanks = 0;
  for (auto it = prefix.rbegin(); it != prefix.rend() && *it == ' '; ++it) ++blanks;
  if (blanks > 0) x += gfx::TextMeasurer::current()->width(font_, std::string(blanks, ' '));
  return {lines.size() - 1, x};
}

void TextView::scrollRangeToVisible(TextRange range) {
  TextRange r = range.clampedTo(length());
  std::size_t line = caretPosition(r.location + r.length).first;
  double top = kInset + static_cast<double>(line) * lineAdvance();
  double bottom = top + lineAdvance() + kInset;
  double y = contentOffset().y;
  if (top - kInset < y) y = top - kInset;
  if (bottom > y + bounds().height()) y = bottom - bounds().height();
  y = std::clamp(y, minContentOffset().y, std::max(minContentOffset().y, maxContentOffset().y));
  setContentOffset({contentOffset().x, y});
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
  bool scrolled = touchDidScroll();
  ScrollView::touchesEnded(touches, event);
  if (!scrolled) becomeFirstResponder();
}

void TextView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  auto lines = wrapLines(text_, font_, bounds().width() - 2 * kInset);
  double advance = lineAdvance();
  for (std::size_t i = 0; i < lines.size(); ++i)
    canvas.drawText(lines[i].text, {kInset, kInset + static_cast<double>(i) * advance}, font_, textColor_);
  if (editing_ && selection_.length == 0) {
    auto [line, x] = caretPosition(selection_.location);
    double lineHeight = gfx::TextMeasurer::current()->metrics(font_).lineHeight;
    canvas.fillRect({kInset + x, kInset + static_cast<double>(line) * advance, 2, std::ceil(lineHeight)},
                    gfx::Color::hex(0x426BF2));
  }
}

}  // namespace ui
