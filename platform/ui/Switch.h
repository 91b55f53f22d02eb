#pragma once

// An on/off switch of the phone's fixed size. A tap toggles it and sends
// value-changed; setting the value in code sends nothing.

#include "platform/ui/Control.h"

namespace ui {

class Switch : public Control {
 public:
  static constexpr gfx::Size kSize{79, 27};

  Switch();
  // Only the origin is taken; the size is fixed.
  explicit Switch(const gfx::Rect& frame);

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  gfx::Color onTintColor() const { return onTint_; }
  void setOnTintColor(gfx::Color color) {
    onTint_ = color;
    setNeedsDisplay();
  }

  gfx::Size sizeThatFits(gfx::Size) const override { return kSize; }
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 protected:
  void endTracking(bool inside) override;

 private:
  bool on_ = false;
  gfx::Color onTint_ = gfx::Color::rgba(0, 0.5, 0.92);
};

}  // namespace ui
