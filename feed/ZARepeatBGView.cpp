/*
 * Draws a filled box with a one-point rule down its left edge; the public constructors only choose
 * the two greys, and the protected one builds the view.
 */
#include "feed/ZARepeatBGView.h"

ZARepeatBGView::ZARepeatBGView() : ZARepeatBGView(gfx::Rect()) {}

ZARepeatBGView::ZARepeatBGView(const gfx::Rect& frame)
    : ZARepeatBGView(frame, gfx::Color::hex(0xF2F2F2), gfx::Color::hex(0xE5E5E5)) {}

ZARepeatBGView::ZARepeatBGView(const gfx::Rect& frame, gfx::Color fill, gfx::Color rule) : ui::View(frame) {
  setBackgroundColor(fill);
  auto line = std::make_shared<ui::View>(gfx::Rect(0, 0, 1, frame.size.height));
  line->setBackgroundColor(rule);
  line->setOpaque(true);
  // The height follows the box while the right margin takes up width changes, so the rule stays
  // one point wide at the left.
  line->setAutoresizingMask(ui::kFlexibleHeight | ui::kFlexibleRightMargin);
  addSubview(line);
}

ZAFinalRepeatBGView::ZAFinalRepeatBGView() : ZAFinalRepeatBGView(gfx::Rect()) {}

ZAFinalRepeatBGView::ZAFinalRepeatBGView(const gfx::Rect& frame)
    : ZARepeatBGView(frame, gfx::Color::hex(0xEDEDED), gfx::Color::hex(0xE0E0E0)) {}
