/*
 * Clears a pooled control's touch-up-inside actions through one removal whose null target matches
 * every target.
 */
#include "layout/UIControl_Reuseable.h"

void UIControl_Reuseable::removeAllTargetForControlEvent(ui::Control& control, unsigned events) {
  control.removeTarget(nullptr, events);
}

void UIControl_Reuseable::perpareReuse(ui::Control& control) {
  removeAllTargetForControlEvent(control, ui::kTouchUpInside);
}
