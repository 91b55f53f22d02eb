#pragma once

#include "platform/ui/View.h"

// One dot of the ring indicator: a circle of radius 1 point around the centre.
class ZAIndicatorPoint : public ui::View {
 public:
  explicit ZAIndicatorPoint(const gfx::Rect& frame = {});
  gfx::Color pointColor() const { return pointColor_; }
  void setPointColor(gfx::Color color);
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  gfx::Color pointColor_ = gfx::Color::hex(0x38B2CF);
};
