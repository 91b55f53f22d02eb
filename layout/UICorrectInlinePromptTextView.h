#pragma once

// The text view of the floating comment bar: its text sits 4 points higher than a
// plain text view's, and each change of its content size makes its observer
// apply its size rule on the next turn of the main loop.

#include <functional>

#include "platform/ui/TextView.h"

class UICorrectInlinePromptTextView : public ui::TextView {
 public:
  using Observer = std::function<void()>;

  explicit UICorrectInlinePromptTextView(const gfx::Rect& frame);
  ~UICorrectInlinePromptTextView() override;

  // Told (on a later turn) after the content size changed.
  void setObserver(Observer observer) { observer_ = std::move(observer); }
  // Keeps the left and right insets; the top is always -4 and the bottom 0.
  void setContentInset(gfx::EdgeInsets insets);

 protected:
  void contentSizeDidChange() override;

 private:
  Observer observer_;
};
