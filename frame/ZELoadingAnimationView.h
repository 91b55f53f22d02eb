#pragma once

#include "frame/ZAActivityIndicatorView.h"

// The loading view of the list controllers: the blue spinner behind an
// interface that also takes image-pulse settings, which change nothing.
class ZELoadingAnimationView : public ZAActivityIndicatorView {
 public:
  // The spinner starts at (x + width / 4, y + height / 4) with no size; callers place it by its centre.
  explicit ZELoadingAnimationView(const gfx::Rect& frame);

  void startLoading(bool loading);
  void animationDidStop() { stopAnimating(); }
  void setAnimationImage(const gfx::Image&, float) {}
  void setAnimationImageSpace(float) {}
  void setAnimationCycle(float, float) {}
  void setAnimationMinSize(float, float) {}
  void setType(int) {}
  void loading() {}
};
