#pragma once

#include "platform/base/Timer.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises when a touch lifts after the required number of taps (the touches'
// tap count) without moving more than 10 points. Between taps of a multi-tap
// gesture it waits 0.35 s for the next one before it fails.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { taps_ = taps < 1 ? 1 : taps; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;
  bool keepsWaiting() const override { return waitTimer_.isActive(); }

 private:
  int taps_ = 1;
  int touchesRequired_ = 1;
  gfx::Point start_;
  base::Timer waitTimer_;
};

}  // namespace ui
