/*
 * Edits and paints a one-line text input. Typed text, deletions and the editing keys' replacements
 * all meet in replace, which asks the delegate before it touches the text, while setText and the
 * clear button change the text without it. The selection counts UTF-16 units of a UTF-8 string, so
 * whatever shortens the text must also bring the selection back within length(). While the field
 * edits, drawing first settles scrollX_, and caretRect and positionAt then read it to turn
 * positions into points and back.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/base/Utf16.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextMeasurer.h"
#include "platform/ui/BackspaceRange.h"
#include "platform/ui/Keyboard.h"

namespace ui {

TextField::TextField() = default;
TextField::TextField(const gfx::Rect& frame) : Control(frame) {}

// The callbacks given to the keyboard capture `this`, so it has to let go of the field before the
// field is gone. The delegate is neither asked nor told.
TextField::~TextField() { Keyboard::resignedFirstResponder(this); }

void TextField::setText(std::string text) {
  // The delegate is not asked and kEditingChanged is not sent; the length below must be taken from
  // the cleaned text, not from the argument.
  text_ = base::sanitizeUtf8(text);
  selection_ = {length(), 0};
  setNeedsDisplay();
}

std::size_t TextField::length() const { return base::utf16Length(text_); }

void TextField::setSelectedRange(TextRange range) {
  selection_ = range.clampedTo(length());
  if (editing_) blink_.start();
  setNeedsDisplay();
}

bool TextField::becomeFirstResponder() {
  if (editing_) return true;
  if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
  // Set before the keyboard and the delegate hear of it, so that a nested call from either returns
  // at the first test.
  editing_ = true;
  Keyboard::becameFirstResponder(
      this, [this] { resignFirstResponder(); },
      {[this](const std::string& t) { return insertText(t); }, [this] { deleteBackward(); },
       [this] { pressReturn(); }, [this](Keyboard::EditKey key, bool extend) { editKey(key, extend); }});
  blink_.start();
  setNeedsDisplay();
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
  // After a refusal the field still edits, so the answer is false.
  if (!allowed || !editing_) return !editing_;
  // Cleared before the keyboard is told: its resign callback leads back into this method and then
  // returns at the first test.
  editing_ = false;
  blink_.stop();
  // Out of editing the text shows from its start; the next scrollToFocus slides it again as far as
  // needed.
  scrollX_ = 0;
  setNeedsDisplay();
  Keyboard::resignedFirstResponder(this);
  if (delegate_) delegate_->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(kEditingDidEnd);
  return true;
}

bool TextField::replace(TextRange range, const std::string& text) {
  // Cleaned before the delegate is asked, so that it judges exactly what would go in.
  std::string clean = base::sanitizeUtf8(text);
  if (delegate_ && !delegate_->shouldChangeCharacters(*this, range, clean)) return false;
  // The range must already lie within the text. With "abc" and the range {1, 1}, inserting "xy"
  // gives "axyc" and a caret at 3.
  selection_ = {replaceTextRange(text_, range, clean), 0};
  if (editing_) blink_.start();
  sendActionsForControlEvents(kEditingChanged);
  setNeedsDisplay();
  return true;
}

bool TextField::insertText(const std::string& text) { return replace(selection_, text); }

void TextField::deleteBackward() {
  // An empty range means there is nothing to delete; then the delegate is not asked and no event
  // goes out.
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
  // Centred in height at the right end: in a field of 200 by 31 it is {181, 6, 19, 19}.
  return {b.width() - kSide, (b.height() - kSide) / 2, kSide, kSide};
}

void TextField::clearButtonPressed() {
  // This goes round replace, so the delegate is asked textFieldShouldClear and not
  // shouldChangeCharacters.
  if (delegate_ && !delegate_->textFieldShouldClear(*this)) return;
  text_.clear();
  selection_ = {0, 0};
  sendActionsForControlEvents(kEditingChanged);
  setNeedsDisplay();
}

std::size_t TextField::lineStop(std::size_t focus, Keyboard::EditKey key) {
  switch (key) {
    case Keyboard::EditKey::Up:
    case Keyboard::EditKey::Home:
      return 0;
    case Keyboard::EditKey::Down:
    case Keyboard::EditKey::End:
      return length();
    default:
      return focus;
  }
}

// One line only: line breaks come in as blanks.
std::string TextField::pastedText(std::string text) const {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skipping the CR of a CR LF pair makes the pair one blank: "a\r\nb" becomes "a b". Going by
    // bytes is enough, as neither byte occurs inside a longer UTF-8 character.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return out;
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
  Control::touchesEnded(touches, event);
  if (!isEnabled()) return;
  // Only x counts, from 6 points left of the button on: in a field 200 points wide, from 175. The
  // press returns early, so clearing does not start editing.
  if (showsClearButton() && !touches.empty() &&
      touches.front()->locationInView(this).x >= clearButtonRect().x() - 6) {
    clearButtonPressed();
    return;
  }
  // Taken before the call below, since the tap that starts editing must leave the selection as it
  // was.
  bool wasEditing = editing_;
  becomeFirstResponder();
  // A tap in the text being edited puts the caret where it landed.
  if (wasEditing && editing_ && !touches.empty())
    setSelectedRange({positionAt(touches.front()->locationInView(this)), 0});
}

// --- Drawing ---

namespace {
constexpr double kCaretWidth = 2;
const gfx::Color kCaretColor = gfx::Color::hex(0x426BF2);
const gfx::Color kSelectionColor = gfx::Color::rgba(0.26, 0.42, 0.95, 0.25);
const gfx::Color kPlaceholderColor = gfx::Color::hex(0xB3B3B3);
}  // namespace

std::string TextField::shownText() const {
  if (!secure_) return text_;
  std::string dots;
  // One dot for each UTF-16 unit, so a surrogate pair shows as two.
  for (std::size_t i = 0; i < length(); ++i) dots += "\u2022";
  return dots;
}

gfx::Rect TextField::textArea() const {
  gfx::Rect area = bounds();
  if (showsClearButton()) area.size.width = std::max(0.0, area.width() - clearButtonRect().width() - 2);
  return area;
}

// A password shows one dot a unit, so positions count the same in both.
double TextField::xOf(const std::string& shown, std::size_t location) const {
  return gfx::TextMeasurer::current()->width(font_, base::utf16Substring(shown, 0, location));
}

void TextField::scrollToFocus() {
  std::string shown = shownText();
  // Room for the caret is held back, or it would be clipped at the end of the text. With an area
  // of 179 and a focus at 300, room is 177 and scrollX_ becomes 123, which puts the caret at 177
  // to 179.
  double room = std::max(0.0, textArea().width() - kCaretWidth);
  double focus = xOf(shown, selectionFocus());
  if (focus - scrollX_ > room) scrollX_ = focus - room;
  if (focus < scrollX_) scrollX_ = focus;
  // No blank room at the right end while the text is longer than the field.
  double total = gfx::TextMeasurer::current()->width(font_, shown);
  // Matters after deletions: with a total of 200 and room for 177, the slide is at most 23, and 0
  // once the text fits.
  scrollX_ = std::clamp(scrollX_, 0.0, std::max(0.0, total - room));
}

gfx::Rect TextField::caretRect(std::size_t location) const {
  gfx::Rect area = textArea();
  double lineHeight = gfx::TextMeasurer::current()->metrics(font_).lineHeight;
  double x = area.x() - scrollX_ + xOf(shownText(), std::min(location, length()));
  return {x, area.y() + (area.height() - lineHeight) / 2, kCaretWidth, std::ceil(lineHeight)};
}

std::size_t TextField::positionAt(gfx::Point point) const {
  std::size_t at = caretStopNearX(font_, shownText(), point.x - textArea().x() + scrollX_);
  // Never between the halves of a character (a password's dots count units).
  if (at == 0 || at >= length()) return std::min(at, length());
  // Back one stop and on again leaves a true stop unchanged and moves any other position to its
  // character's end: with a pair at units 2 to 4, 3 goes to 2 and then 4.
  return nextCaretStop(text_, previousCaretStop(text_, at));
}

void TextField::drawEditing(gfx::Canvas& canvas, const gfx::Rect& area) {
  // Has to come first, as `left` and caretRect both depend on scrollX_.
  scrollToFocus();
  std::string shown = shownText();
  double lineHeight = gfx::TextMeasurer::current()->metrics(font_).lineHeight;
  double top = area.y() + (area.height() - lineHeight) / 2, left = area.x() - scrollX_;
  canvas.save();
  // Keeps the slid text from running under the clear button; the restore at the end lifts the clip
  // before the button is drawn.
  canvas.clipToRect(area);
  if (selection_.length > 0) {
    double x0 = xOf(shown, selection_.location), x1 = xOf(shown, selection_.location + selection_.length);
    canvas.fillRect({left + x0, top, x1 - x0, lineHeight}, kSelectionColor);
  }
  if (text_.empty())
    canvas.drawText(placeholder_, {area.x(), top}, font_, kPlaceholderColor);
  else
    canvas.drawText(shown, {left, top}, font_, textColor_);
  if (selection_.length == 0 && blink_.isShown())
    canvas.fillRect(caretRect(selection_.location), kCaretColor);
  canvas.restore();
}

void TextField::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  bool clearShown = showsClearButton();
  gfx::Rect area = textArea();
  if (editing_) {
    drawEditing(canvas, area);
  } else {
    Label label(area);
    label.setFont(font_);
    label.setTextColor(text_.empty() ? kPlaceholderColor : textColor_);
    label.setText(text_.empty() ? placeholder_ : shownText());
    label.draw(canvas, area);
  }
  if (clearShown) {
    // A grey disc with a white cross.
    gfx::Rect b = clearButtonRect();
    gfx::Rect r{b.x() + 2, b.y() + 2, b.width() - 4, b.height() - 4};
    canvas.beginPath();
    canvas.addEllipse(r);
    canvas.fill(gfx::Color::hex(0xB3B3B3));
    // The disc is 15 points across, so each arm of the cross reaches 3.3 points from the centre
    // along both axes.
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
