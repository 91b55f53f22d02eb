#pragma once

// Asking the memory for a view ahead of use, where a caller knows which cold views
// it is about to let go of (thousands at once when a long list goes away): the
// misses then overlap instead of each waiting for the one before.

#include "platform/ui/View.h"

namespace ui {

// The reference counts just before a view made by make_shared, and the view up to
// the size of the largest pooled views. A prefetch never faults, wherever it points.
inline void prefetchView(const View* view) {
  constexpr int kLines = 13;
  const char* p = reinterpret_cast<const char*>(view) - 16;
  for (int line = 0; line < kLines; ++line) __builtin_prefetch(p + 64 * line, 1, 3);
}

}  // namespace ui
