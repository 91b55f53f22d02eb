#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises on lift when the touch went at least 50 points along one of the
// allowed directions, mostly along that axis.
class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  enum Direction : unsigned { kRight = 1, kLeft = 2, kUp = 4, kDown = 8 };
  using GestureRecognizer::GestureRecognizer;
  unsigned direction() const { return direction_; }
  void setDirection(unsigned direction) { direction_ = direction; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  unsigned direction_ = kRight;
  gfx::Point start_;
};

}  // namespace ui
