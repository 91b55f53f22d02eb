#pragma once

#include "platform/base/Timer.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Begins once a touch has stayed down for the minimum duration (0.5 s on the
// clock) within the allowed movement; changes while it moves; ends on lift.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  double minimumPressDuration() const { return duration_; }
  void setMinimumPressDuration(double seconds) { duration_ = seconds; }
  double allowableMovement() const { return movement_; }
  void setAllowableMovement(double points) { movement_ = points; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  double duration_ = 0.5;
  double movement_ = 10;
  gfx::Point start_;
  base::Timer timer_;
};

}  // namespace ui
