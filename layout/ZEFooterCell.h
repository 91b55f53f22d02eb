#pragma once

// The last row of a paged list that has nothing more to load: the end mark.

#include "platform/ui/TableViewCell.h"

class ZEFooterCell : public ui::TableViewCell {
 public:
  explicit ZEFooterCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                        std::string reuseIdentifier = {});
};
