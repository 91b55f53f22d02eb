#pragma once

// A plain table cell that draws one laid-out item (a cell-info dictionary) through
// its element-tree view.

#include <memory>

#include "layout/Uniview.h"
#include "platform/ui/TableViewCell.h"

class ZETableViewCell : public ui::TableViewCell {
 public:
  explicit ZETableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});
  Uniview& uniview() const { return *uniview_; }
  const base::DictionaryRef& cellInfoDic() const { return cellInfoDic_; }
  // Keeps the dictionary, then gives the view the tap info, the frame (0, 0, "size")
  // and the elements, in this order.
  void setCellInfo(const base::DictionaryRef& info);

 private:
  std::shared_ptr<Uniview> uniview_;
  base::DictionaryRef cellInfoDic_;
};
