#pragma once

// What a pooled control needs before it is used again: its tap actions go, so
// the next row's layout registers its own.

#include "platform/ui/Control.h"

class UIControl_Reuseable {
 public:
  // Unregisters every target's actions for these events (their other events stay).
  static void removeAllTargetForControlEvent(ui::Control& control, unsigned events);
  // The touch-up-inside actions go.
  static void perpareReuse(ui::Control& control);
};
