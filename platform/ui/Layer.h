#pragma once

// The drawing properties a view keeps besides its geometry: rounded corners,
// border, shadow and a contents image. Plain values; the renderer reads them.

#include <optional>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace ui {

struct Layer {
  double cornerRadius = 0;
  double borderWidth = 0;
  gfx::Color borderColor = gfx::Color::black();
  gfx::Color shadowColor = gfx::Color::black();
  double shadowOpacity = 0;  // no shadow until this is above 0
  gfx::Size shadowOffset{0, -3};
  double shadowRadius = 3;
  // In the view's bounds space; without one the shadow follows the bounds.
  std::optional<gfx::Rect> shadowPath;
  // Drawn to fill the bounds as the view's content mode says.
  gfx::Image contents;
  bool masksToBounds = false;
};

}  // namespace ui
