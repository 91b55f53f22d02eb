/*
 * Chooses a grouped row's cell type from its position in the section.
 */
#include "account/SettingsViews.h"

namespace settings_views {

int cellType(int row, int rowsInSection) {
  // Tested first, because a lone row 0 would otherwise count as a top row.
  if (rowsInSection <= 1) return ZATableViewCell::kSingle;
  if (row == 0) return ZATableViewCell::kTop;
  if (row == rowsInSection - 1) return ZATableViewCell::kBottom;
  return ZATableViewCell::kMiddle;
}

}  // namespace settings_views
