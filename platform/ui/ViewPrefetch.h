#pragma once

// Asking the memory for a view ahead of use, where a caller knows which cold views
// it is about to let go of (thousands at once when a long list goes away): the
// misses then overlap instead of each waiting for the one before.

#include "platform/ui/View.h"

namespace ui {

// The view's first lines, as far as the largest views that go back to the reuse
// pool reach. A prefetch never faults, wherever it points.
inline void prefetchView(const View* view) {
  constexpr int kLines = 12;
  const char* p = reinterpret_cast<const char*>(view);
  for (int line = 0; line < kLines; ++line) __builtin_prefetch(p + 64 * line, 1, 3);
}

}  // namespace ui
