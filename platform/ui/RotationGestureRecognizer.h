#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Two touches: the rotation (radians, clockwise positive on screen) of the line
// between them since the second went down. Begins past 0.05 radians.
class RotationGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  double rotation() const { return rotation_; }
  void setRotation(double radians) { rotation_ = radians; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  double angle() const;
  double initial_ = 0;
  double rotation_ = 0;
};

}  // namespace ui
