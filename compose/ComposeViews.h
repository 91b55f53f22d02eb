#pragma once

// Small view pieces the composers and pickers share: the white bold title of
// their bars and the camera bars' buttons, besides the bundle pictures.

#include <memory>
#include <string>

#include "frame/ScreenImages.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace compose_views {

using screen_images::image;
using screen_images::stretchable;
using screen_images::tileBackground;

// A centred title label: bold 18-point white text with a black shadow of alpha
// 0.36 offset (0, 1), clear background.
std::shared_ptr<ui::Label> titleLabel(const std::string& text, double width = 80);
// A 70-point button of the camera's bottom bars at (x, 15): "btn_takephoto_action"
// backgrounds, bold 14-point dark title with a light shadow.
std::shared_ptr<ui::Button> takePhotoBarButton(const std::string& title, double x);

}  // namespace compose_views
