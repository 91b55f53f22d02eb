#pragma once

// A laid-out element list as a cell info keeps it while no row shows it: packed
// into one block (base::PackedValue), the element dictionaries made anew, with the
// view recipes, fonts and colours they held, when a row shows the item. A list that
// keeps a thousand laid-out rows thus holds a few kilobytes for each, not a
// dictionary for every element.
//
// Readers of a cell info's "elements" take it through elementsOf(), which answers
// the array of either form; an element-tree view given the same packed list again
// keeps what it shows (Uniview::setCellElements).

#include <memory>

#include "platform/base/Object.h"
#include "platform/base/PackedValue.h"
#include "platform/base/Value.h"

class PackedElements : public base::Object {
 public:
  explicit PackedElements(const base::ArrayRef& elements) : packed_(base::Value(elements)) {}

  // The list packed, as the value a cell info keeps under "elements"; a null list
  // stays absent.
  static base::Value pack(const base::ArrayRef& elements);
  // The elements a cell info's "elements" value stands for: the array itself, or
  // the packed list made anew; null for anything else.
  static base::ArrayRef elementsOf(const base::Value& elements);

  // A new element list, every container of it new.
  base::ArrayRef unpack() const;

 private:
  base::PackedValue packed_;
};
