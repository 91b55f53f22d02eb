#pragma once

// The red title bar of a widget stack: 44 points tall with a 2-point shadow
// hanging below. `naviHidden` is what the stack means the bar to be; the view's
// own hidden flag follows it once no bar animation is counted.

#include <memory>

#include "frame/ZENavigationBarBack.h"
#include "platform/ui/View.h"

class ZENavigationBar : public ui::View {
 public:
  explicit ZENavigationBar(const gfx::Rect& frame);

  bool naviHidden() const { return naviHidden_; }
  void setNaviHidden(bool hidden) { naviHidden_ = hidden; }
  int animationCount() const { return animationCount_; }
  void setAnimationCount(int count) { animationCount_ = count; }
  ZENavigationBarBack& back() { return *back_; }

  // Scrolls the first table view among the stack's subviews to its top.
  void onDoubleTap();

 private:
  std::shared_ptr<ZENavigationBarBack> back_;
  bool naviHidden_ = false;
  int animationCount_ = 0;
};
