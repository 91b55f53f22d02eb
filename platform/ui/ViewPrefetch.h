#pragma once

// Asking the memory for a view ahead of use, where a caller knows which cold views
// it is about to let go of (thousands at once when a long list goes away): the
// misses then overlap instead of each waiting for the one before.

#include <cstdint>

#include "platform/ui/View.h"

namespace ui {

// The view's first lines, as far as the largest views that go back to the reuse
// pool reach. A prefetch never faults, wherever it points; the addresses are
// counted as numbers, as a pointer may not be moved past the end of a smaller view.
inline void prefetchView(const View* view) {
  constexpr std::uintptr_t kLines = 12;
  const auto at = reinterpret_cast<std::uintptr_t>(view);
  for (std::uintptr_t line = 0; line < kLines; ++line)
    __builtin_prefetch(reinterpret_cast<const void*>(at + 64 * line), 1, 3);
}

}  // namespace ui
