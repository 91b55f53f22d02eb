#pragma once

// The home feed's cell: the item's element tree on a speech-bubble background that
// spans x 46 to 312 and y 10 to the row's bottom ("FeedCell_BubbleBGSize").

#include "layout/ZECell.h"
#include "platform/ui/ImageView.h"

class ZAFeedCell : public ZECell {
 public:
  explicit ZAFeedCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                      std::string reuseIdentifier = {});

  void setCellInfo(const base::DictionaryRef& info) override;
  const ui::ImageView& bubbleView() const { return *bubble_; }

 private:
  std::shared_ptr<ui::ImageView> bubble_;
};
