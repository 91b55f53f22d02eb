#pragma once

#include <compare>

namespace ui {

// A row of a table: section and row, ordered section first.
struct IndexPath {
  int section = 0;
  int row = 0;
  auto operator<=>(const IndexPath&) const = default;
  static IndexPath forRow(int row, int section) { return {section, row}; }
};

}  // namespace ui
