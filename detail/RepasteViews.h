#pragma once

// Small view helpers of the repaste screens.

#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"

namespace repaste_views {

gfx::Image image(const std::string& name);
// The named pattern tiled behind every subview of the view.
void tileBackground(ui::View& view, const std::string& name);
// An overlay in the key window, hidden after `seconds` (loading overlays stay: 0).
void flash(const std::shared_ptr<ui::ProgressHUD>& hud, double seconds);
// The signed-in user's id, 0 when nobody is signed in.
std::int64_t currentUid();

}  // namespace repaste_views
