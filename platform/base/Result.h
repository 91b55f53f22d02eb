#pragma once

// A value or the error that kept it from being made: the one shape of a result
// that can fail for a reason.
//
// In the platform, a call that can fail for a reason its caller may report returns
// Result<T>, or Result<> when success carries no value. A call whose only failure
// is "there is nothing" returns std::optional<T> (a Value answer uses its absent
// state), and one that only succeeds or not returns bool. Each is [[nodiscard]];
// none reports through an out-parameter.
//
// TAVELO_TRY(expression) passes a failure on: inside a function that returns a
// Result, it evaluates a Result and returns its error from that function, or else
// gives its value (nothing for Result<>):
//
//   base::Result<Image> thumbnail(const Bytes& data) {
//     Image image = TAVELO_TRY(Image::decode(data));
//     TAVELO_TRY(check(image));
//     return image.scaled(60, 60);
//   }
//
// The interface is that of C++23's std::expected, which can replace it once the
// compilers in use have it.

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/base/Error.h"

namespace base {

template <class T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool has_value() const { return state_.index() == 0; }
  bool ok() const { return has_value(); }
  explicit operator bool() const { return has_value(); }

  // The value; only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The value, or `fallback` when the call failed.
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }
  T value_or(T fallback) && { return ok() ? std::move(*this).value() : std::move(fallback); }

  // The error; only when !ok().
  const Error& error() const& { return std::get<1>(state_); }
  Error&& error() && { return std::get<1>(std::move(state_)); }

  // Equal to a value when it holds an equal one.
  template <class U, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<U>, Result>>>
  friend bool operator==(const Result& result, const U& value) {
    return result.ok() && result.value() == value;
  }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool has_value() const { return !error_; }
  bool ok() const { return has_value(); }
  explicit operator bool() const { return has_value(); }
  void value() const {}
  // The error; only when !ok().
  const Error& error() const& { return *error_; }
  Error&& error() && { return std::move(*error_); }

 private:
  std::optional<Error> error_;
};

}  // namespace base

// A GNU statement expression (GCC and Clang): the one way to give a value and
// return from the function in one expression.
#define TAVELO_TRY(expression)                                             \
  ({                                                                       \
    auto tavelo_try_result_ = (expression);                                \
    if (!tavelo_try_result_) return std::move(tavelo_try_result_).error(); \
    std::move(tavelo_try_result_).value();                                 \
  })
