#pragma once

// A callback that holds its target weakly: base::weakly(this, body) runs body on
// the target while something else keeps the target alive, and does nothing once
// it has gone. It is the one shape for button targets, gesture and animation
// completions, notification observers and delayed calls that must not keep a
// screen alive nor reach it after it has gone:
//
//   button->addTarget(this, base::weakly(this, &ZAFoo::close), ui::kTouchUpInside);
//   loop.callLater(this, 0.3, base::weakly(this, [id](ZAFoo& foo) { foo.reload(id); }));
//
// The body is a member function or a callable taking the target first; the
// callback's own arguments follow when the body takes them and are dropped when
// it does not. A body that returns a value gives a default value once the target
// has gone. The target is an object reached through weak_from_this() (any
// enable_shared_from_this class) or a shared or weak pointer.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {

template <class T, class F>
class WeakCallback {
 public:
  WeakCallback(std::weak_ptr<const void> alive, T* target, F body)
      : alive_(std::move(alive)), target_(target), body_(std::move(body)) {}

  template <class... Args>
  auto operator()(Args&&... args) const {
    using R = decltype(call(std::declval<T&>(), std::forward<Args>(args)...));
    auto keep = alive_.lock();
    if constexpr (std::is_void_v<R>) {
      if (keep) call(*target_, std::forward<Args>(args)...);
    } else {
      return keep ? call(*target_, std::forward<Args>(args)...) : R{};
    }
  }

 private:
  template <class... Args>
  decltype(auto) call(T& target, Args&&... args) const {
    if constexpr (std::is_invocable_v<const F&, T&, Args&&...>)
      return std::invoke(body_, target, std::forward<Args>(args)...);
    else
      return std::invoke(body_, target);
  }

  std::weak_ptr<const void> alive_;
  T* target_;
  F body_;
};

template <class T, class F>
WeakCallback<T, F> weakly(T* target, F body) {
  return WeakCallback<T, F>(target->weak_from_this(), target, std::move(body));
}

template <class T, class F>
WeakCallback<T, F> weakly(const std::shared_ptr<T>& target, F body) {
  return WeakCallback<T, F>(target, target.get(), std::move(body));
}

template <class T, class F>
WeakCallback<T, F> weakly(const std::weak_ptr<T>& target, F body) {
  // A weak pointer names one object for good: its address now is its address whenever
  // the pointer still holds.
  return WeakCallback<T, F>(target, target.lock().get(), std::move(body));
}

}  // namespace base
