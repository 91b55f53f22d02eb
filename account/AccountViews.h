#pragma once

// View pieces the account screens share: their own red title bar with its bold
// white title, bar buttons, the tiled page background, bundle images and the
// plain one-button alert.

#include <functional>
#include <memory>
#include <string>

#include "frame/BarTitle.h"
#include "frame/ScreenImages.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace account_views {

using screen_images::image;
using screen_images::stretchable;
using screen_images::tileBackground;

constexpr double kBarHeight = 44;

using bar_title::titleLabel;
// The screen's own bar: "globle_red_bg@2x.png" across `width` with its 2-point
// shadow strip below, the title in the middle and the given views at the ends.
std::shared_ptr<ui::View> redBar(double width, const ui::ViewRef& title, const ui::ViewRef& left,
                                 const ui::ViewRef& right);
// The 54 x 39 stretchable bar button ("navigation_btn.png") with a bold 14 title.
std::shared_ptr<ui::Button> textBarButton(const std::string& title, std::function<void()> action);
// A bar button showing only an image, calling `action` on a tap.
std::shared_ptr<ui::Button> imageBarButton(const std::string& image, std::function<void()> action);
// An alert without a title and the one button "确定".
void alert(const std::string& message);
// On systems 7.0 and later the view's bounds begin at y -20 (the status bar).
void shiftUnderStatusBar(ui::View& view);

}  // namespace account_views
