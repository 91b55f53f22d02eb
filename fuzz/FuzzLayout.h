#pragma once

// What the fuzz targets of list answers share: every row of a held list laid out as
// a list controller does it, the height pass and then the drawing pass.

#include "layout/ZEModel2UI.h"
#include "platform/base/Value.h"

namespace fuzz_support {

// `grouped`: the layout first groups the list into rows (the grids).
inline void layOutRows(ZEModel2UI& layout, const base::Value& list, bool grouped) {
  base::ArrayRef rows = grouped ? layout.groupedDataOfListData(list.arrayValue()) : list.arrayValue();
  if (!rows) return;
  int r = 0;
  for (const auto& row : *rows) {
    layout.itemData(row, ui::IndexPath::forRow(r, 0), 320, true);
    layout.itemData(row, ui::IndexPath::forRow(r++, 0), 320, false);
  }
}

}  // namespace fuzz_support
