#pragma once

// The rows of a user's own feed below the profile header: the home feed's item
// layout on its speech bubble, at least 70 points high, with the owner's avatar,
// which does not react to taps (a group topic's group picture does).

#include "feed/ZAFeedCell.h"
#include "feed/ZAFeedModel2UI.h"

class ZAProfileModel2UI : public ZAFeedModel2UI {
 public:
  static constexpr int kMinRowHeight = 70;
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override {
    return layoutItem(ZEJson::jsonWithObject(item), indexPath, width, onlyComputeHeight, kMinRowHeight, true);
  }
};

class ZAProfileDynamicCell : public ZAFeedCell {};
