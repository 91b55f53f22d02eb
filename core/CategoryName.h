#pragma once

// The name of a data category as tasks and requests carry it.
//
// The request layer tells categories apart by the name object, not by its text: a
// name taken from code is interned (every use of the same text is one object), while
// a name read back from storage is an object of its own, so a stored upload task is
// never taken for the same request as a live one of the same category. The handle
// makes that identity explicit; compare texts with sameText() where the text is meant.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CategoryName {
 public:
  CategoryName() = default;  // no name

  // The one name object for this text (names written in code).
  static CategoryName constant(std::string_view text);
  // A name object of its own (names read back from storage).
  static CategoryName fresh(std::string_view text);

  bool isNull() const { return !name_; }
  explicit operator bool() const { return name_ != nullptr; }
  // The text; empty for no name.
  const std::string& text() const;

  // Identity of the name object.
  bool operator==(const CategoryName& other) const { return name_ == other.name_; }
  bool sameText(const CategoryName& other) const { return text() == other.text(); }
  std::size_t hash() const { return std::hash<const void*>()(name_.get()); }

 private:
  explicit CategoryName(std::shared_ptr<const std::string> name) : name_(std::move(name)) {}
  std::shared_ptr<const std::string> name_;
};

template <>
struct std::hash<CategoryName> {
  std::size_t operator()(const CategoryName& n) const { return n.hash(); }
};
