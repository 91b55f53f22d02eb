#pragma once

// Moving and resizing a view by one coordinate of its frame.

#include "platform/ui/View.h"

class UIView_XIB {
 public:
  static void setframeXY(ui::View& view, double x, double y);
  static void setframeX(ui::View& view, double x);
  static void setframeY(ui::View& view, double y);
  static void setframeWidth(ui::View& view, double width);
  static void setframeHeight(ui::View& view, double height);
};
