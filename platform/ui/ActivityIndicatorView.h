#pragma once

#include "platform/base/Clock.h"
#include "platform/ui/View.h"

namespace ui {

// The spinning wheel. Stopped and hiding (by default) until started; the wheel's
// turn follows the clock.
class ActivityIndicatorView : public View {
 public:
  enum class Style { WhiteLarge, White, Gray };

  explicit ActivityIndicatorView(Style style = Style::White);
  ~ActivityIndicatorView() override;
  Style style() const { return style_; }
  void setStyle(Style style);
  gfx::Color color() const { return color_; }
  void setColor(gfx::Color color) {
    color_ = color;
    setNeedsDisplay();
  }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  gfx::Size sizeThatFits(gfx::Size size) const override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
  void didMoveToWindow() override { step(); }

 private:
  // While it turns in a window it asks to be drawn again at each step of the wheel.
  void step();
  Style style_;
  gfx::Color color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
  base::Clock::TimePoint startTime_{};
};

}  // namespace ui
