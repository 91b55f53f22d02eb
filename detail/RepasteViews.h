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

}  // namespace repaste_views
