#pragma once

// How the process's allocator hands freed memory back to the system. Programs
// linked with mimalloc (tavelo_use_mimalloc, which defines TAVELO_MIMALLOC) call
// this first thing; elsewhere it does nothing.

#include <cstdlib>
#ifdef TAVELO_MIMALLOC
#include <mimalloc.h>
#endif

namespace base {

// Pages freed when a screen closes go back to the system at once, not after the
// allocator's delay: by then the next screen has often taken them again, and the
// process only grows. The environment's own setting wins.
inline void returnFreedPagesAtOnce() {
#ifdef TAVELO_MIMALLOC
  if (!std::getenv("MIMALLOC_DECOMMIT_DELAY") && !std::getenv("MIMALLOC_RESET_DELAY"))
    mi_option_set(mi_option_decommit_delay, 0);
  if (!std::getenv("MIMALLOC_SEGMENT_DECOMMIT_DELAY")) mi_option_set(mi_option_segment_decommit_delay, 0);
#endif
}

}  // namespace base
