#pragma once

// The grey box with a rule at its left behind a forwarded item: lighter in the feed
// (ZARepeatBGView), a little darker on detail pages (ZAFinalRepeatBGView).

#include "platform/ui/View.h"

class ZARepeatBGView : public ui::View {
 public:
  ZARepeatBGView();
  explicit ZARepeatBGView(const gfx::Rect& frame);

 protected:
  ZARepeatBGView(const gfx::Rect& frame, gfx::Color fill, gfx::Color rule);
};

class ZAFinalRepeatBGView : public ZARepeatBGView {
 public:
  ZAFinalRepeatBGView();
  explicit ZAFinalRepeatBGView(const gfx::Rect& frame);
};
