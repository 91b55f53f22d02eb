#pragma once

// The last row of a paged list while more can be loaded: a loading animation,
// made the first time it is asked to run or stop.

#include <memory>

#include "frame/ZELoadingAnimationView.h"
#include "platform/ui/TableViewCell.h"

class ZEGetMoreCell : public ui::TableViewCell {
 public:
  explicit ZEGetMoreCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                         std::string reuseIdentifier = {});

  void startLoading(bool loading);
  // Null until the first startLoading.
  const std::shared_ptr<ZELoadingAnimationView>& loadingView() const { return loadingView_; }

 private:
  std::shared_ptr<ZELoadingAnimationView> loadingView_;
};
