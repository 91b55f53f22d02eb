#pragma once

// Operations on element lists. A list holds at most one "UNGroup" element, always
// last; these keep that rule when elements or whole lists are added.

#include "layout/UniviewObject.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

namespace UniviewArray {

bool isGroupElement(const base::Value& element);

// Inserts before a trailing "UNGroup", else appends.
void addUnviewElement(base::Array& list, base::Value element);
void addElementFromUnivewObject(base::Array& list, const UniviewObject& object);
// Marks the builder's view opaque first (views without that notion are left as they are).
void addUnviewObject(base::Array& list, const UniviewObject& object);

// Appends `other`'s elements, then one merged "UNGroup": other's groups keep their
// numbers and this list's groups follow them. A mutable `other` is changed in place.
base::Array& combineRichTextElementGroupInfo(base::Array& list, const base::ArrayRef& other);
inline base::Array& addUnviewElementsFromArray(base::Array& list, const base::ArrayRef& other) {
  return combineRichTextElementGroupInfo(list, other);
}

// Appends a "UNSub" element built from the source's "elements" and "element_info";
// nothing when the source has no "elements".
void addUniViewSubGrop(base::Array& list, const base::Dictionary& source, gfx::Point offset);

}  // namespace UniviewArray
