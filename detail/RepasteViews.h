#pragma once

// Small view helpers of the repaste screens.

#include <string>

#include "frame/ScreenImages.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"

namespace repaste_views {

using screen_images::image;
using screen_images::tileBackground;

// The signed-in user's id, 0 when nobody is signed in.
std::int64_t currentUid();

}  // namespace repaste_views
