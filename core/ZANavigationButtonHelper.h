#pragma once

// The standard 44 x 44 navigation-bar buttons.

#include <memory>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"

namespace ui {
class NavigationController;
}

class ZANavigationButtonHelper {
 public:
  static constexpr double kSide = 44;

  static std::shared_ptr<ui::Button> createNavButton(const gfx::Image& image);
  // A custom button of 44 x 44 with the image for the normal state and the insets.
  static std::shared_ptr<ui::Button> createNavButton(const gfx::Image& image, gfx::EdgeInsets iconEdge);
  // A plain view holding such a button, which sits `btnXOffset` points from the
  // view's left edge and sends `action` on touch up inside. The button is stored
  // through `buttonRef` when one is given.
  static std::shared_ptr<ui::View> createNavView(const gfx::Image& image, gfx::EdgeInsets iconEdge,
                                                 int btnXOffset, const void* target,
                                                 ui::Control::Action action,
                                                 std::shared_ptr<ui::Button>* buttonRef = nullptr);
  // The red bar background with its shadow below the bar.
  static void addShadow(ui::NavigationController& navigationController);
  static void addShadowForNavigationBar(ui::View& navigationBar);
};
