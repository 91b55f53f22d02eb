#pragma once

// The preset covers, three to a row (106 points high): each a picture of its
// "thumb" that carries {"coverid", "coverurl"} when tapped; the user's current
// cover cannot be tapped and its row gets "_SelectedIconFrame", where the row
// draws the mark.

#include <memory>

#include "layout/ZECell.h"
#include "layout/ZEModel2UI.h"
#include "platform/ui/ImageView.h"

class ZAProfileCoverListModel2UI : public ZEModel2UI {
 public:
  static constexpr int kPerRow = 3;
  static constexpr int kHeight = 106;
  static constexpr const char* kSelectedFrame = "_SelectedIconFrame";

  base::ArrayRef groupedDataOfListData(const base::ArrayRef& list) override;
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
};

// The row of the cover grid: the mark under the current cover.
class ZAProfileCoverCell : public ZECell {
 public:
  ZAProfileCoverCell();
  void setCellInfo(const base::DictionaryRef& info) override;
  ui::ImageView& selectedMark() { return *mark_; }

 private:
  std::shared_ptr<ui::ImageView> mark_;
};
