#pragma once

#include "platform/ui/View.h"

// The title bar's background: black under the red bar picture stretched over the bounds.
class ZENavigationBarBack : public ui::View {
 public:
  using ui::View::View;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
};
