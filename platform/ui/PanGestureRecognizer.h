#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Begins when the touch has moved 10 points; reports the translation from where
// it went down and the velocity of the last move (points per second on the clock).
class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  // In the given view's coordinate space (a null view: the window's).
  gfx::Point translationInView(const View* view) const;
  void setTranslation(gfx::Point translation, const View* view);
  gfx::Point velocityInView(const View* view) const;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  gfx::Point start_;  // window coordinates
  gfx::Point current_;
  gfx::Point velocity_;  // window points per second
  double lastTime_ = 0;
};

}  // namespace ui
