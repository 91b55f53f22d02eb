#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Two touches: the scale is their distance over the distance when the second
// went down. Begins once the scale has left 1 by 5 per cent.
class PinchGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  double distance() const;
  double initial_ = 0;
  double scale_ = 1;
};

}  // namespace ui
