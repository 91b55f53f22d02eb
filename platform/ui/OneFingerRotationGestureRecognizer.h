#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// One finger turning around the centre of the view's bounds. Each move reports
// Began (the first) or Changed with rotation(): the angle in radians, clockwise
// positive on screen, from the previous finger position to the current one as
// seen from the centre. Lifting the finger after at least one move ends the
// turn; a second finger makes it fail, a cancellation cancels it.
class OneFingerRotationGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  double rotation() const { return rotation_; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  double angleOfFinger() const;
  double last_ = 0;
  double rotation_ = 0;
};

}  // namespace ui
