#pragma once

// Bundle pictures as the screens use them: by name, made stretchable through the
// shared cache, or tiled behind a whole view.

#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace screen_images {

// The page pattern most screens lie on.
inline constexpr const char* kPageTile = "global_bg_tile@2x.png";

// The bundle picture of the name (high-resolution and tall-screen files first).
gfx::Image image(const std::string& name);
// The bundle picture of the name, not kept by the shared cache: for large pictures
// that one screen shows, so that they go when it goes.
gfx::Image ownImage(const std::string& name);
// The bundle picture made stretchable with the caps; null when it is missing.
gfx::Image stretchable(const std::string& name, int leftCap, int topCap);
// The named pattern tiled behind every subview of the view, following its size.
void tileBackground(ui::View& view, const std::string& name = kPageTile);

}  // namespace screen_images
