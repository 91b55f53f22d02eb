/*
 * Replaces the top and bottom insets with fixed ones and reports size changes later, through
 * main-loop calls keyed by the view itself.
 */
#include "layout/UICorrectInlinePromptTextView.h"

#include "platform/base/RunLoop.h"

UICorrectInlinePromptTextView::UICorrectInlinePromptTextView(const gfx::Rect& frame) : ui::TextView(frame) {}

UICorrectInlinePromptTextView::~UICorrectInlinePromptTextView() { base::RunLoop::main().cancelCalls(this); }

void UICorrectInlinePromptTextView::setContentInset(gfx::EdgeInsets insets) {
  ui::TextView::setContentInset({-4, insets.left, 0, insets.right});
}

void UICorrectInlinePromptTextView::contentSizeDidChange() {
  // Several changes in one turn end in one report.
  base::RunLoop::main().cancelCalls(this);
  base::RunLoop::main().callLater(this, 0, [this] {
    if (observer_) observer_();
  });
}
