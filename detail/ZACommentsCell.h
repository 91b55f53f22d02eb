#pragma once

// The cells of the comment and forward lists: the row on a light grey ground with
// a two-line separator (grey, then white) at its foot. A comment row shows the
// separator only under the last row of a thread; a forward row always.

#include "layout/ZECell.h"

class ZACommentsCell : public ZECell {
 public:
  explicit ZACommentsCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                          std::string reuseIdentifier = {});
  void setCellDicInfo(base::DictionaryRef info) override;
  void layoutSubviews() override;
  const ui::View& greyLine() const { return *grey_; }

 protected:
  void placeLines(double bottom);
  std::shared_ptr<ui::View> grey_, white_;
};

class ZAForwardCell : public ZACommentsCell {
 public:
  explicit ZAForwardCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                         std::string reuseIdentifier = {});
  void setCellDicInfo(base::DictionaryRef info) override;
  void layoutSubviews() override;
};
