#pragma once

// The focus square shown where the camera focuses: an automatic focus plays the
// "auto" picture, a tap the "manual" one; each shrinks into place, pulses and
// goes away.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class ZECameraFocusView : public ui::View {
 public:
  explicit ZECameraFocusView(const gfx::Rect& frame);

  void playAutoAdjustFocusAnimation();
  void playManualAdjustFocusAnimation();
  void playStopAnimation();

  ui::ImageView& focusImageView() { return *focusImageView_; }
  int focusType() const { return focusType_; }
  bool isAnimating() const { return isAnimating_; }

 private:
  void play(const char* imageName, double pulse);
  void showImage(const char* imageName);
  void pulse(double seconds, int times);

  std::shared_ptr<ui::ImageView> focusImageView_;
  int focusType_ = 0;
  bool isAnimating_ = false;
};
