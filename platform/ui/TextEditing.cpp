/*
 * Edits and walks UTF-8 text whose positions and lengths are counted in UTF-16 units, so byte
 * offsets are converted before they leave a function. Keys either move the focus, which is the
 * moving end of the selection, or replace the selected range. A selection is stored only as a
 * start and a length; the anchor remembers which end stays put while it is extended. The caret's
 * blink is a repeating timer that flips a flag and reports each change.
 */
#include "platform/ui/TextEditing.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

#include "platform/base/Utf16.h"
#include "platform/gfx/TextMeasurer.h"
#include "platform/ui/Clipboard.h"

namespace ui {

TextRange TextRange::clampedTo(std::size_t textLength) const {
  // The start is clamped first so that the subtraction below cannot wrap under zero. With a length
  // of 10, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
  std::size_t start = std::min(location, textLength);
  return {start, std::min(length, textLength - start)};
}

// Answers the position just after the replacement: putting "xyz" over {1, 2} of "abcd" gives
// "axyzd" and 4. The old total serves as a length that is sure to reach the end of the tail.
std::size_t replaceTextRange(std::string& text, TextRange range, const std::string& replacement) {
  std::size_t total = base::utf16Length(text);
  text = base::utf16Substring(text, 0, range.location) + replacement +
         base::utf16Substring(text, range.location + range.length, total);
  return range.location + base::utf16Length(replacement);
}

namespace {

// The character boundary before (or after) `at`, by the Unicode rules for what a
// reader sees as one character.
std::size_t caretStop(std::string_view text, std::size_t at, bool forward) {
  std::u16string units = base::utf8ToUtf16(text);
  at = std::min(at, units.size());
  if ((!forward && at == 0) || (forward && at == units.size())) return at;
  // Kept for each thread because creating an iterator is costly and one must not be shared between
  // threads at the same time.
  thread_local std::unique_ptr<icu::BreakIterator> iterator;
  UErrorCode status = U_ZERO_ERROR;
  if (!iterator) iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  UText* utext = nullptr;
  if (iterator && U_SUCCESS(status))
    utext = utext_openUChars(nullptr, units.data(), static_cast<int64_t>(units.size()), &status);
  // Without a usable iterator the caret moves by a single UTF-16 unit; the test above has already
  // ruled out stepping off either end.
  if (!utext || U_FAILURE(status)) return forward ? at + 1 : at - 1;
  iterator->setText(utext, status);
  std::int32_t found = icu::BreakIterator::DONE;
  if (U_SUCCESS(status))
    found = forward ? iterator->following(static_cast<std::int32_t>(at))
                    : iterator->preceding(static_cast<std::int32_t>(at));
  // The iterator keeps no pointer into the text past this call.
  iterator->setText(icu::UnicodeString());
  utext_close(utext);
  if (found == icu::BreakIterator::DONE) return forward ? units.size() : 0;
  return static_cast<std::size_t>(found);
}

}  // namespace

std::size_t previousCaretStop(std::string_view text, std::size_t at) { return caretStop(text, at, false); }

std::size_t nextCaretStop(std::string_view text, std::size_t at) { return caretStop(text, at, true); }

std::size_t caretStopNearX(const gfx::Font& font, std::string_view line, double x) {
  std::size_t byte = 0;
  double left = 0;
  for (const gfx::TextCluster& c : gfx::TextMeasurer::current()->clusters(font, line)) {
    // The nearer edge of a cluster wins. With clusters 10 wide, x 14 gives the stop after the
    // first and x 15 the one after the second; past the last cluster it is the end of the line.
    if (x < left + c.advance / 2) break;
    left += c.advance;
    byte = c.offset + c.length;
  }
  return base::utf16Length(line.substr(0, byte));
}

// --- Keys ---

std::size_t TextEditingKeys::selectionFocus() const {
  TextRange selected = editedSelection();
  // An anchor the text has moved away from counts as the selection's start.
  if (selected.length > 0 && anchor_ == selected.location + selected.length) return selected.location;
  return selected.location + selected.length;
}

void TextEditingKeys::moveFocus(std::size_t to, bool extend) {
  TextRange selected = editedSelection();
  std::size_t end = selected.location + selected.length;
  // The anchor is the end only if it was left there; otherwise it is the start. With {2, 3}
  // anchored at 5, extending to 7 turns the selection over to {5, 2}.
  std::size_t anchor = selected.length > 0 && anchor_ == end ? end : selected.location;
  if (!extend) anchor = to;
  anchor_ = anchor;
  selectForKey({std::min(anchor, to), anchor > to ? anchor - to : to - anchor});
}

void TextEditingKeys::editKey(Keyboard::EditKey key, bool extend) {
  using Key = Keyboard::EditKey;
  const std::string& text = editedText();
  TextRange selected = editedSelection();
  switch (key) {
    case Key::Left:
      // A selection collapses to its start; then the caret steps back.
      if (!extend && selected.length > 0) return moveFocus(selected.location, false);
      return moveFocus(previousCaretStop(text, selectionFocus()), extend);
    case Key::Right:
      if (!extend && selected.length > 0) return moveFocus(selected.location + selected.length, false);
      return moveFocus(nextCaretStop(text, selectionFocus()), extend);
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
      // These start from the focus even when a selection is about to collapse, unlike Left and
      // Right.
      return moveFocus(lineStop(selectionFocus(), key), extend);
    case Key::SelectAll:
      // Anchoring at the start makes the end the focus, so a following extended move shifts the
      // end.
      anchor_ = 0;
      return selectForKey({0, base::utf16Length(text)});
    case Key::Copy:
      if (selected.length > 0 && allowsCopy())
        Clipboard::setText(base::utf16Substring(text, selected.location, selected.length));
      return;
    case Key::Cut: {
      if (selected.length == 0 || !allowsCopy()) return;
      std::string piece = base::utf16Substring(text, selected.location, selected.length);
      // The piece is taken first because its range refers to the text before the edit, and the
      // clipboard changes only if the replacement is accepted.
      if (replaceForKey(selected, "")) Clipboard::setText(piece);
      return;
    }
    case Key::Paste: {
      std::string pasted = pastedText(Clipboard::text());
      // An empty paste leaves the selected text in place rather than deleting it.
      if (!pasted.empty()) replaceForKey(selected, pasted);
      return;
    }
  }
}

// --- Blink ---

void CaretBlink::start() {
  // Starting again while running begins a full shown period, so the caret does not vanish just
  // after a restart.
  timer_.cancel();
  shown_ = true;
  if (changed_) changed_();
  // The callback holds a bare pointer to this object, so the timer must not run on after it is
  // gone.
  timer_ = base::Timer::every(kHalfPeriod, [this] {
    shown_ = !shown_;
    if (changed_) changed_();
  });
}

// Does not report the change, so the caller has to redraw if the caret was showing.
void CaretBlink::stop() {
  timer_.cancel();
  shown_ = false;
}

}  // namespace ui
