#pragma once

// Contracts of the code, checked where they are cheap to state: TAVELO_CHECK(cond)
// and TAVELO_CHECK_MAIN_THREAD(). A broken contract is a fault of the program, not
// of its input (bad input gets an error, never a check): the process writes where
// and why to stderr and aborts, so that a test or a sanitizer run stops at the
// fault rather than somewhere after it.
//
// The checks are on in debug builds (NDEBUG not defined) and in every build with
// a sanitizer, and compiled out otherwise; -DTAVELO_CHECKS=0 or =1 (the CMake
// option of the same name) decides it outright. Compiled out, the condition is
// not evaluated: it must have no effect the program needs.

#ifndef TAVELO_CHECKS
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define TAVELO_CHECKS 1
#endif
#endif
#endif
#ifndef TAVELO_CHECKS
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVELO_CHECKS 1
#else
#define TAVELO_CHECKS 0
#endif
#endif

namespace base {

// Whether this build checks its contracts.
inline constexpr bool kChecksEnabled = TAVELO_CHECKS != 0;

namespace check_detail {
[[noreturn]] void fail(const char* condition, const char* file, int line, const char* function);
bool onMainThread();
}  // namespace check_detail

}  // namespace base

#if TAVELO_CHECKS
#define TAVELO_CHECK_AS(condition, text) \
  (static_cast<bool>(condition)          \
       ? static_cast<void>(0)            \
       : ::base::check_detail::fail(text, __FILE__, __LINE__, static_cast<const char*>(__func__)))
#else
// Type-checked, never evaluated.
#define TAVELO_CHECK_AS(condition, text) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif

#define TAVELO_CHECK(condition) TAVELO_CHECK_AS(condition, #condition)
// Code that changes what the main thread owns (stores, views, list models) says so.
#define TAVELO_CHECK_MAIN_THREAD() TAVELO_CHECK_AS(::base::check_detail::onMainThread(), "on the main thread")
