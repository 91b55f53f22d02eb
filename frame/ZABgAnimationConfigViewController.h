#pragma once

// The settings page of the side panels' background animation ("动画效果"): a
// switch that turns the animation on (the flower) or off, and the choices in
// rows of two. The running animation takes the new choice the next time a side
// panel loads or the application comes back to the foreground.

#include <memory>

#include "frame/ZABgAnimationChooseCell.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/Value.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

class ZABgAnimationConfigViewController : public ZEBaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public ZABgAnimationChooseCellDelegate {
 public:
  ZABgAnimationConfigViewController();

  bool widgetWillShow(bool) override { return true; }
  void viewDidLoad() override;

  void animationSwitchValueChanged(ui::Switch& animationSwitch);
  void zaBgAnimationChooseCell(ZABgAnimationChooseCell& cell, int chooseAnimationId) override;

  // --- Table ---
  int numberOfSections(ui::TableView&) override { return 2; }
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForHeader(ui::TableView&, int section) override;
  ui::ViewRef viewForHeader(ui::TableView&, int) override;

  const base::ArrayRef& bgAnimationArray() const { return bgAnimationArray_; }
  ui::Switch& animationSwitch() { return *animationSwitch_; }
  ui::TableView& configTableView() { return *configTableView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  base::DictionaryRef choiceAt(std::size_t index) const;

  base::ArrayRef bgAnimationArray_;
  std::shared_ptr<ui::Switch> animationSwitch_;
  std::shared_ptr<ui::TableView> configTableView_;
  base::ScopedObservation tableWiring_;
};
