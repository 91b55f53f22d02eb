#pragma once

// Arithmetic on numbers that come from outside (counts and indexes in server
// answers), which may hold anything up to the largest integer: sums and
// differences stop at the type's ends instead of overflowing.

#include <concepts>
#include <limits>

namespace base {

template <std::integral T>
constexpr T saturatingAdd(T a, T b) {
  T sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T saturatingSub(T a, T b) {
  T difference;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace base
