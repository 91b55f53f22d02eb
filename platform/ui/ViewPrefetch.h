#pragma once

// Asking the memory for a view ahead of use, where a caller knows which cold views
// it is about to let go of (thousands at once when a long list goes away): the
// misses then overlap instead of each waiting for the one before.

#include "platform/base/Prefetch.h"
#include "platform/ui/View.h"

namespace ui {

// The view's first lines, as far as the largest views that go back to the reuse
// pool reach (past the end of a smaller view, which a prefetch may point to).
inline void prefetchView(const View* view) { base::prefetchLines<1>(view, 0, 12); }

}  // namespace ui
