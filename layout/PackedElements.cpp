/*
 * Turns element lists into packed objects and back, so readers can take a plain array and a packed
 * one alike.
 */
#include "layout/PackedElements.h"

base::Value PackedElements::pack(const base::ArrayRef& elements) {
  if (!elements) return {};
  return base::Value(std::make_shared<PackedElements>(elements));
}

base::ArrayRef PackedElements::elementsOf(const base::Value& elements) {
  if (elements.isArray()) return elements.arrayValue();
  if (auto packed = elements.objectAs<PackedElements>()) return packed->unpack();
  return nullptr;
}

base::ArrayRef PackedElements::unpack() const {
  base::Value list = packed_.unpack();
  // Anything but an array gives an empty list, not null.
  return list.isArray() ? list.arrayValue() : base::Array::make();
}
