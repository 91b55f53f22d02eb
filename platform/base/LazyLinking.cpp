#include "platform/base/LazyLinking.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

[[noreturn]] void fail(const char* what, const char* name) {
  const char* why = ::dlerror();
  std::fprintf(stderr, "tavelo: %s %s: %s\n", what, name, why ? why : "not found");
  std::abort();
}

}  // namespace

extern "C" void* tavelo_lazy_resolve(TaveloLazyLibrary* library, unsigned index) {
  void* handle = library->handle.load(std::memory_order_acquire);
  if (!handle) {
    static std::mutex opening;
    std::lock_guard lock(opening);
    handle = library->handle.load(std::memory_order_relaxed);
    if (!handle) {
      // Global, as the symbols of a library linked the usual way are.
      handle = ::dlopen(library->soname, RTLD_NOW | RTLD_GLOBAL);
      if (!handle) fail("cannot load", library->soname);
      library->handle.store(handle, std::memory_order_release);
    }
  }
  void* function = ::dlsym(handle, library->names[index]);
  if (!function) fail("cannot find", library->names[index]);
  // Stubs read their slot without a lock; a second thread racing here stores the same value.
  __atomic_store_n(&library->slots[index], function, __ATOMIC_RELEASE);
  return function;
}

#if defined(__x86_64__) && defined(__linux__)
// Entered by a stub's jump, so the stack is the caller's at the call: r10 holds the
// library, r11 the index. The registers that can carry arguments (rax counts the
// vector ones of a variadic call) are kept across the lookup; the stack returns to
// where it was before the jump into the function, which returns to the caller.
__asm__(R"(
  .text
  .p2align 4
  .globl tavelo_lazy_trampoline
  .hidden tavelo_lazy_trampoline
  .type tavelo_lazy_trampoline, @function
tavelo_lazy_trampoline:
  .cfi_startproc
  pushq %rbp
  .cfi_def_cfa_offset 16
  .cfi_offset %rbp, -16
  movq %rsp, %rbp
  .cfi_def_cfa_register %rbp
  andq $-16, %rsp
  subq $192, %rsp
  movq %rdi, 0(%rsp)
  movq %rsi, 8(%rsp)
  movq %rdx, 16(%rsp)
  movq %rcx, 24(%rsp)
  movq %r8, 32(%rsp)
  movq %r9, 40(%rsp)
  movq %rax, 48(%rsp)
  movdqa %xmm0, 64(%rsp)
  movdqa %xmm1, 80(%rsp)
  movdqa %xmm2, 96(%rsp)
  movdqa %xmm3, 112(%rsp)
  movdqa %xmm4, 128(%rsp)
  movdqa %xmm5, 144(%rsp)
  movdqa %xmm6, 160(%rsp)
  movdqa %xmm7, 176(%rsp)
  movq %r10, %rdi
  movl %r11d, %esi
  call tavelo_lazy_resolve@PLT
  movq %rax, %r11
  movq 0(%rsp), %rdi
  movq 8(%rsp), %rsi
  movq 16(%rsp), %rdx
  movq 24(%rsp), %rcx
  movq 32(%rsp), %r8
  movq 40(%rsp), %r9
  movq 48(%rsp), %rax
  movdqa 64(%rsp), %xmm0
  movdqa 80(%rsp), %xmm1
  movdqa 96(%rsp), %xmm2
  movdqa 112(%rsp), %xmm3
  movdqa 128(%rsp), %xmm4
  movdqa 144(%rsp), %xmm5
  movdqa 160(%rsp), %xmm6
  movdqa 176(%rsp), %xmm7
  leave
  .cfi_def_cfa %rsp, 8
  jmpq *%r11
  .cfi_endproc
  .size tavelo_lazy_trampoline, .-tavelo_lazy_trampoline
  .section .note.GNU-stack,"",@progbits
  .text
)");
#endif
