#pragma once

// Libraries linked lazily: the build gives every function of such a library a stub
// of the same name in the program (cmake/LazyLink.cmake), so the code calls them
// as usual, but the library is loaded only when one of them is first called. The
// drawing libraries (cairo and what it brings: fontconfig, pixman, X) and the
// codecs cost every start a few dozen libraries, which a headless command never
// uses.
//
// Each stub jumps through its slot; an empty slot goes to the common trampoline
// (x86-64 only), which keeps the call's argument registers, asks
// tavelo_lazy_resolve for the function and goes on into it, so that the function
// sees the call exactly as made.

#ifdef __cplusplus
#include <atomic>
extern "C" {
#endif

// One library: its file name as the loader finds it, the names of its functions
// and their slots, in the same order.
struct TaveloLazyLibrary {
  const char* soname;
  const char* const* names;
  void** slots;
#ifdef __cplusplus
  std::atomic<void*> handle;
#endif
};

// The function `index` of `library`, loading the library on first use. A library
// or function that cannot be found ends the program, as the loader ends it at
// start for a library linked the usual way.
void* tavelo_lazy_resolve(TaveloLazyLibrary* library, unsigned index);

#ifdef __cplusplus
}
#endif
