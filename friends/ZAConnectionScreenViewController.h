#pragma once

// "筛选": which friends of friends the connections list shows, gender and online
// state; each touch is kept in the preferences at once.

#include <memory>

#include "frame/ZEBaseViewController.h"
#include "friends/ConnectionViews.h"

class ZAConnectionScreenViewController : public ZEBaseViewController, public ZASegmentedControlDelegate {
 public:
  static constexpr int kGenderTag = 1;
  static constexpr int kOnlineTag = 2;

  void viewDidLoad() override;
  bool widgetWillShow(bool) override { return true; }
  void segmentedControlTouchedAtIndex(ZASegmentedControl& control, int index) override;

  ZASegmentedControl& genderControl() { return *genderControl_; }
  ZASegmentedControl& onlineControl() { return *onlineControl_; }

 private:
  std::shared_ptr<ZASegmentedControl> genderControl_, onlineControl_;
};
