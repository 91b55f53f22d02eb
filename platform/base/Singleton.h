#pragma once

// The one way to hold a process-wide object:
//
//   Foo& Foo::shared() {
//     static base::Singleton<Foo> foo([] { return new Foo; });
//     return *foo;
//   }
//
// or, for the common case of a default-made object, in Foo's .cpp file:
//
//   TAVELO_SHARED_INSTANCE(Foo, shared)
//
// which defines the accessor as Foo's header declares it, returning `Foo&` or
// `std::shared_ptr<Foo>`.
//
// The object is made on first use (thread-safe, like any function-local static)
// and never destroyed: threads still running while the process exits may reach it.
// Its constructor registers with base::Lifetime whatever must happen at the end
// (threads stopped, files written), which then runs in a defined order.
//
// An instance that sign-out or tests replace lives in a Singleton<SharedSlot<Foo>>.

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace base {

template <class T>
class Singleton {
 public:
  // `make` returns the new object; it runs in the caller's scope, so private
  // constructors are fine.
  template <class Make>
  explicit Singleton(Make&& make) : instance_(std::forward<Make>(make)()) {}
  Singleton() : instance_(new T) {}
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;
  // No destructor: the object outlives static destruction on purpose.

  T& operator*() const { return *instance_; }
  T* operator->() const { return instance_; }
  T* get() const { return instance_; }

 private:
  T* const instance_;
};

// A replaceable process-wide instance: made on demand, taken out by sign-out or a
// test, and made afresh on the next demand. Thread-safe.
template <class T>
class SharedSlot {
 public:
  std::shared_ptr<T> existing() const {
    std::lock_guard lock(mutex_);
    return instance_;
  }
  // The instance, made by `make` when there is none. `made` (when given) tells
  // whether this call made it, so that setup that may reach the slot again can run
  // after the lock is released.
  template <class Make>
  std::shared_ptr<T> get(Make&& make, bool* made = nullptr) {
    std::lock_guard lock(mutex_);
    if (made) *made = !instance_;
    if (!instance_) instance_ = std::forward<Make>(make)();
    return instance_;
  }
  // Takes the instance out; the caller ends it outside the lock.
  std::shared_ptr<T> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(instance_, nullptr);
  }
  void set(std::shared_ptr<T> instance) {
    std::lock_guard lock(mutex_);
    instance_ = std::move(instance);
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<T> instance_;
};

// The shared instance as TAVELO_SHARED_INSTANCE's accessor returns it: a
// reference to the object, or the shared pointer.
template <class Result, class T>
Result sharedInstanceAs(const std::shared_ptr<T>& instance) {
  if constexpr (std::is_reference_v<Result>)
    return *instance;
  else
    return instance;
}

}  // namespace base

// Defines Cls::accessor() as Cls's header declares it (see the top of this file).
#define TAVELO_SHARED_INSTANCE(Cls, accessor)                              \
  auto Cls::accessor()->decltype(Cls::accessor()) {                        \
    static ::base::Singleton<std::shared_ptr<Cls>> instance(               \
        [] { return new std::shared_ptr<Cls>(new Cls); });                 \
    return ::base::sharedInstanceAs<decltype(Cls::accessor())>(*instance); \
  }
