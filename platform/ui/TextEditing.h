#pragma once

// What the text inputs share beyond typing: the caret's stops, the keys that
// move it or select (arrows, Home, End, with Shift to select), select all, the
// clipboard's copy, cut and paste, and the caret's blink. Positions count UTF-16
// units, as the inputs do.

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Timer.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Keyboard.h"

namespace ui {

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

// The caret stops on either side of `at`: whole characters as a reader sees them,
// so a surrogate pair or a letter with its marks is passed in one step.
std::size_t previousCaretStop(std::string_view text, std::size_t at);
std::size_t nextCaretStop(std::string_view text, std::size_t at);
// The caret stop within a line of text nearest to `x` points from its start.
std::size_t caretStopNearX(const gfx::Font& font, std::string_view line, double x);

// The editing keys of one text input. The input says where the line keys take the
// caret and replaces text through its delegate; the rest is the same for all.
class TextEditingKeys {
 public:
  virtual ~TextEditingKeys() = default;
  void editKey(Keyboard::EditKey key, bool extend);

 protected:
  virtual const std::string& editedText() const = 0;
  virtual TextRange editedSelection() const = 0;
  virtual void selectForKey(TextRange range) = 0;
  // Replaces a range as typing does (the delegate may refuse); the caret goes after it.
  virtual bool replaceForKey(TextRange range, const std::string& text) = 0;
  // Where Up, Down, Home or End take a caret at `focus`.
  virtual std::size_t lineStop(std::size_t focus, Keyboard::EditKey key) = 0;
  // Whether the selection may leave through copy and cut (not a password).
  virtual bool allowsCopy() const { return true; }
  // What a paste inserts of the clipboard's text.
  virtual std::string pastedText(std::string text) const { return text; }

  // The end of the selection that keys move (the other stays where selecting began).
  std::size_t selectionFocus() const;

 private:
  void moveFocus(std::size_t to, bool extend);
  std::size_t anchor_ = 0;
};

// A caret that blinks: shown at once, then hidden and shown every half second
// while it runs. `changed` is called whenever it turns.
class CaretBlink {
 public:
  static constexpr double kHalfPeriod = 0.5;
  explicit CaretBlink(std::function<void()> changed) : changed_(std::move(changed)) {}
  ~CaretBlink() { stop(); }
  CaretBlink(const CaretBlink&) = delete;
  CaretBlink& operator=(const CaretBlink&) = delete;

  // Shown from now, the phase begun again (after an edit or a move).
  void start();
  void stop();
  bool isShown() const { return shown_; }

 private:
  std::function<void()> changed_;
  base::Timer timer_;
  bool shown_ = false;
};

}  // namespace ui
