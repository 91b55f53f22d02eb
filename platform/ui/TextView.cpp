/*
 * Edits, wraps and paints a multi-line text inside a scroll view. The wrapped lines are cached
 * with both their byte ranges and their UTF-16 positions, and the caret, taps, line keys and
 * drawing all reach them through lines(). Whatever changes the text or the font must clear
 * linesValid_ and then call updateContentSize, which wraps again and sets the content's height.
 * User edits go through replace, which asks the delegate, changes the text, lays it out and only
 * then tells the delegate and the notification centre.
 */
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

constexpr double kCaretWidth = 2;
const gfx::Color kCaretColor = gfx::Color::hex(0x426BF2);
const gfx::Color kSelectionColor = gfx::Color::rgba(0.26, 0.42, 0.95, 0.25);

// Works on byte positions and drops only spaces, not tabs. "ab  " from 0 to 4 gives 2; a line of
// nothing but spaces gives `begin`.
std::size_t trimmedEnd(std::string_view text, std::size_t begin, std::size_t end) {
  while (end > begin && text[end - 1] == ' ') --end;
  return end;
}

}  // namespace

TextView::TextView(const gfx::Rect& frame) : ScrollView(frame) {
  setBackgroundColor(gfx::Color::white());
  updateContentSize();
}

// The keyboard's callbacks hold a bare `this`, so they must not outlive the view.
TextView::~TextView() { Keyboard::resignedFirstResponder(this); }

void TextView::setText(std::string text) {
  text_ = base::sanitizeUtf8(text);
  selection_ = {length(), 0};
  // lines() compares only this flag and the width, so without clearing it the old byte ranges
  // would be applied to the new text.
  linesValid_ = false;
  updateContentSize();
}

std::size_t TextView::length() const { return base::utf16Length(text_); }

void TextView::setFont(const gfx::Font& font) {
  font_ = font;
  linesValid_ = false;
  updateContentSize();
}

void TextView::setSelectedRange(TextRange range) {
  // Does not scroll; selectForKey adds that for the keys.
  selection_ = range.clampedTo(length());
  if (editing_) blink_.start();
  setNeedsDisplay();
}

double TextView::lineAdvance() const {
  // The small subtraction keeps a height that rounding left a hair above a whole number from
  // gaining a point: 18.0000000001 still gives 18, so rows 19 apart.
  return std::ceil(gfx::TextMeasurer::current()->metrics(font_).lineHeight - 1e-9) + 1;
}

const std::vector<TextView::Line>& TextView::lines() {
  // The result refers to the cache itself, which the next wrapping refills, so it must not be kept
  // across an edit.
  if (linesValid_ && linesWidth_ == bounds().width()) return lines_;
  Label probe;
  probe.setFont(font_);
  probe.setNumberOfLines(0);
  probe.setLineBreakMode(LineBreakMode::WordWrap);
  probe.setText(text_);
  // At least 1 point, as a view narrower than both insets would otherwise ask for a negative
  // width.
  auto ranges = probe.lineRangesForWidth(std::max(1.0, bounds().width() - 2 * kInset));
  lines_.clear();
  lines_.reserve(ranges.size());
  std::size_t byte = 0, units = 0;
  std::string_view text = text_;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const Label::LineRange& r = ranges[i];
    // Counts what lies between two lines, such as a line feed, so that positions stay in step with
    // the whole text. For "ab\ncd" with byte ranges 0 to 2 and 3 to 5, the second line begins at
    // unit 3. The running count also saves measuring from the start for each line.
    units += base::utf16Length(text.substr(byte, r.begin - byte));
    std::size_t begin = units;
    units += base::utf16Length(text.substr(r.begin, r.end - r.begin));
    byte = r.end;
    // False means that the line was wrapped for width, so its end and the next line's start can be
    // the same position; the End key and taps depend on this.
    bool endsParagraph = r.end == text.size() || text[r.end] == '\n';
    lines_.push_back({r.begin, r.end, begin, units, endsParagraph});
  }
  linesValid_ = true;
  linesWidth_ = bounds().width();
  return lines_;
}

void TextView::updateContentSize() {
  laidOutWidth_ = bounds().width();
  std::size_t rows = lines().size();
  // An empty text still gets one row. Three rows 19 points apart give 3 * 19 + 16 = 73.
  double height = static_cast<double>(std::max<std::size_t>(1, rows)) * lineAdvance() + 2 * kInset;
  setContentSize({bounds().width(), height});
  setNeedsDisplay();
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Only the width affects wrapping, so a layout at an unchanged width costs nothing here.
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
  // Set before the keyboard is told, so that a nested call finds the view already editing.
  editing_ = true;
  Keyboard::becameFirstResponder(
      this, [this] { resignFirstResponder(); },
      {[this](const std::string& t) { return insertText(t); }, [this] { deleteBackward(); },
       [this] { pressReturn(); }, [this](Keyboard::EditKey key, bool extend) { editKey(key, extend); }});
  if (textDelegate_) textDelegate_->textViewDidBeginEditing(*this);
  blink_.start();
  setNeedsDisplay();
  return true;
}

bool TextView::resignFirstResponder() {
  if (!editing_) return true;
  // Cleared first, because the keyboard's resign callback comes back here and must find nothing
  // left to do. The delegate is told but has no say.
  editing_ = false;
  blink_.stop();
  Keyboard::resignedFirstResponder(this);
  if (textDelegate_) textDelegate_->textViewDidEndEditing(*this);
  setNeedsDisplay();
  return true;
}

bool TextView::replace(TextRange range, const std::string& text) {
  std::string clean = base::sanitizeUtf8(text);
  if (textDelegate_ && !textDelegate_->shouldChangeText(*this, range, clean)) return false;
  selection_ = {replaceTextRange(text_, range, clean), 0};
  linesValid_ = false;
  // Laid out before anyone is told, so that the delegate and observers find a content size and
  // caret positions that fit the new text.
  updateContentSize();
  if (editing_) blink_.start();
  if (textDelegate_) textDelegate_->textViewDidChange(*this);
  base::Value self;
  // A view that no shared_ptr owns gives no reference here, and the notification then carries a
  // default Value as its object.
  if (auto ref = weak_from_this().lock()) self = base::Value(ref);
  base::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, self);
  return true;
}

bool TextView::insertText(const std::string& text) { return replace(selection_, text); }

void TextView::deleteBackward() {
  if (TextRange range = backspaceRange(text_, selection_); range.length > 0) replace(range, "");
}

// --- Positions ---

std::size_t TextView::lineOf(std::size_t location) {
  const auto& all = lines();
  if (all.empty()) return 0;
  // The last line that begins at or before it: a position where a wrapped line
  // ends shows at the start of the next.
  auto it = std::upper_bound(all.begin(), all.end(), location,
                             [](std::size_t at, const Line& line) { return at < line.begin; });
  return it == all.begin() ? 0 : static_cast<std::size_t>(it - all.begin()) - 1;
}

double TextView::xOnLine(std::size_t line, std::size_t location) {
  const auto& all = lines();
  if (line >= all.size()) return 0;
  // The location must not lie before the line's beginning, as the subtraction below is unsigned.
  // The result is measured from the text's left edge, without the inset.
  const Line& l = all[line];
  std::string_view text = text_;
  std::string before =
      base::utf16Substring(text.substr(l.byteBegin, l.byteEnd - l.byteBegin), 0, location - l.begin);
  return gfx::TextMeasurer::current()->width(font_, before);
}

std::size_t TextView::positionOnLine(std::size_t line, double x) {
  const auto& all = lines();
  if (line >= all.size()) return length();
  const Line& l = all[line];
  // Past the words of a wrapped line the caret stays before the blanks it broke at.
  std::size_t end = l.endsParagraph ? l.byteEnd : trimmedEnd(text_, l.byteBegin, l.byteEnd);
  return l.begin + caretStopNearX(font_, std::string_view(text_).substr(l.byteBegin, end - l.byteBegin), x);
}

gfx::Rect TextView::caretRect(std::size_t location) {
  location = std::min(location, length());
  std::size_t line = lineOf(location);
  // Blanks at the end of a wrapped line can measure wider than the text area; the cap keeps the
  // caret at its right edge, at most 84 in a view 100 points wide.
  double x = std::min(xOnLine(line, location), std::max(0.0, bounds().width() - 2 * kInset));
  double lineHeight = gfx::TextMeasurer::current()->metrics(font_).lineHeight;
  return {kInset + x, kInset + static_cast<double>(line) * lineAdvance(), kCaretWidth, std::ceil(lineHeight)};
}

std::size_t TextView::positionAt(gfx::Point point) {
  const auto& all = lines();
  if (all.empty()) return 0;
  double row = std::floor((point.y - kInset) / lineAdvance());
  // Tested before the cast, since converting a negative double to an unsigned type is undefined.
  // Points above the text go to the first line and points below it to the last; with rows 19
  // apart, y = 50 gives row 2.
  std::size_t line = row <= 0 ? 0 : std::min(all.size() - 1, static_cast<std::size_t>(row));
  return positionOnLine(line, point.x - kInset);
}

void TextView::scrollRangeToVisible(TextRange range) {
  TextRange r = range.clampedTo(length());
  std::size_t line = lineOf(r.location + r.length);
  double top = kInset + static_cast<double>(line) * lineAdvance();
  double bottom = top + lineAdvance() + kInset;
  double y = contentOffset().y;
  if (top - kInset < y) y = top - kInset;
  if (bottom > y + bounds().height()) y = bottom - bounds().height();
  // std::clamp needs its bounds in order, so the upper one is raised to the minimum offset if it
  // falls below it.
  y = std::clamp(y, minContentOffset().y, std::max(minContentOffset().y, maxContentOffset().y));
  setContentOffset({contentOffset().x, y});
}

// --- Keys ---

void TextView::selectForKey(TextRange range) {
  setSelectedRange(range);
  // Follows the end that moves, not the anchor, so that extending a selection with Shift keeps the
  // changing end in sight.
  scrollRangeToVisible({selectionFocus(), 0});
}

bool TextView::replaceForKey(TextRange range, const std::string& text) {
  // What goes in at the selection goes in as typing does.
  if (range == selection_ && !text.empty()) return insertText(text);
  return replace(range, text);
}

std::size_t TextView::lineStop(std::size_t focus, Keyboard::EditKey key) {
  const auto& all = lines();
  if (all.empty()) return 0;
  std::size_t line = lineOf(focus);
  const Line& l = all[line];
  switch (key) {
    case Keyboard::EditKey::Home:
      return l.begin;
    case Keyboard::EditKey::End: {
      if (l.endsParagraph) return l.end;
      // The end of a wrapped line is the start of the next: stop before its blanks,
      // or before its last character when it broke inside a word.
      std::size_t words = trimmedEnd(text_, l.byteBegin, l.byteEnd);
      // For a line holding "hello " at units 0 to 6, this gives 5; lineOf would place 6 on the
      // next line.
      if (words < l.byteEnd)
        return l.begin + base::utf16Length(std::string_view(text_).substr(l.byteBegin, words - l.byteBegin));
      return std::max(l.begin, previousCaretStop(text_, l.end));
    }
    case Keyboard::EditKey::Up:
      // The x is measured from the focus at each press, not remembered from earlier ones. Up on
      // the first line goes to the start of the text, Down on the last to its end.
      return line == 0 ? 0 : positionOnLine(line - 1, xOnLine(line, focus));
    case Keyboard::EditKey::Down:
      return line + 1 >= all.size() ? length() : positionOnLine(line + 1, xOnLine(line, focus));
    default:
      return focus;
  }
}

std::string TextView::pastedText(std::string text) const {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Every line break becomes one line feed: a CR before an LF is dropped and a lone CR is turned
    // into one, so "a\r\nb\rc" gives "a\nb\nc".
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

// --- Touches and drawing ---

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
  // Read before the scroll view handles the end of the touch, so that it still tells of this drag.
  // A drag that scrolled neither starts editing nor moves the caret.
  bool scrolled = touchDidScroll();
  bool wasEditing = editing_;
  ScrollView::touchesEnded(touches, event);
  if (scrolled) return;
  becomeFirstResponder();
  // A tap in the text being edited puts the caret where it landed.
  if (wasEditing && editing_ && !touches.empty())
    setSelectedRange({positionAt(touches.front()->locationInView(this)), 0});
}

void TextView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  const auto& all = lines();
  double advance = lineAdvance();
  gfx::Rect shown = bounds();
  auto top = [&](std::size_t i) { return kInset + static_cast<double>(i) * advance; };
  if (editing_ && selection_.length > 0) {
    std::size_t from = selection_.location, to = from + selection_.length;
    for (std::size_t i = lineOf(from); i < all.size() && all[i].begin <= to; ++i) {
      const Line& l = all[i];
      // A line that begins exactly where the selection ends gives a == b, so nothing is filled
      // there. An empty line inside the selection also starts with no width, but the rule below
      // stretches it to the full row.
      std::size_t a = std::max(from, l.begin), b = std::min(to, l.end);
      double x0 = xOnLine(i, a), x1 = xOnLine(i, b);
      // A selection that goes on past the line's end covers the rest of the line.
      if (to > l.end) x1 = std::max(x1, shown.width() - 2 * kInset);
      if (x1 > x0) canvas.fillRect({kInset + x0, top(i), x1 - x0, advance}, kSelectionColor);
    }
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Rows wholly outside the visible bounds draw no text.
    if (top(i) + advance < shown.minY() || top(i) > shown.maxY()) continue;
    const Line& l = all[i];
    std::string_view line = std::string_view(text_).substr(l.byteBegin, l.byteEnd - l.byteBegin);
    canvas.drawText(line.substr(0, trimmedEnd(line, 0, line.size())), {kInset, top(i)}, font_, textColor_);
  }
  if (editing_ && selection_.length == 0 && blink_.isShown())
    canvas.fillRect(caretRect(selection_.location), kCaretColor);
}

}  // namespace ui
