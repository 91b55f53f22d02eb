#pragma once

#include <memory>
#include <string>
#include <type_traits>

namespace base {

// Root of the objects that live inside values, are created by name or are
// compared by identity (tasks, data categories, screens).
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;

  // The registered class name when the class is registered, else the C++ type name.
  virtual std::string className() const;
  virtual std::string description() const;
  // Identity unless a class says otherwise.
  virtual bool isEqual(const Object& other) const { return this == &other; }
  virtual std::size_t hash() const { return std::hash<const void*>()(this); }
};

using ObjectRef = std::shared_ptr<Object>;

// An object's own shared pointer, typed as the caller's class or, given As, as a
// base of it: `base::sharedFrom(this)`, `base::sharedFrom<ZEDataObserver>(this)`.
// The object must already be owned by a shared pointer (as shared_from_this).
template <class As = void, class Self>
auto sharedFrom(Self* self) {
  using Result = std::conditional_t<std::is_void_v<As>, Self, As>;
  return std::shared_ptr<Result>(self->shared_from_this(), static_cast<Result*>(self));
}

// The same held weakly; empty when no shared pointer owns the object (yet, or any more).
template <class As = void, class Self>
auto weakFrom(Self* self) {
  using Result = std::conditional_t<std::is_void_v<As>, Self, As>;
  std::weak_ptr<Result> weak;
  if (auto owner = self->weak_from_this().lock())
    weak = std::shared_ptr<Result>(owner, static_cast<Result*>(self));
  return weak;
}

}  // namespace base
