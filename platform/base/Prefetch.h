#pragma once

// Asking for memory before it is used, so that a walk over many cold objects
// overlaps its cache misses instead of waiting for each in turn.

#include <cstddef>
#include <cstdint>

namespace base {

// The 64-byte lines first .. first + count - 1 from `at` (moved by `offset` bytes),
// for reading, or for writing when ForWrite is 1. A prefetch never faults, wherever
// it points; the addresses are counted as numbers, since a pointer may not be moved
// past the end of the object it points into.
template <int ForWrite = 0>
inline void prefetchLines(const void* at, unsigned first, unsigned count, std::ptrdiff_t offset = 0) {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(at) + static_cast<std::uintptr_t>(offset);
  for (unsigned line = first; line < first + count; ++line)
    __builtin_prefetch(reinterpret_cast<const void*>(start + std::uintptr_t{64} * line), ForWrite, 3);
}

}  // namespace base
