#pragma once

#include <memory>
#include <string>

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

}  // namespace base
