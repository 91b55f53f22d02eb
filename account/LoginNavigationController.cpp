/*
 * Dresses the login navigation in two steps: bar picture and background on construction, the
 * shadow when the view loads, placed at y 44 to hang below a 44-point bar.
 */
#include "account/LoginNavigationController.h"

#include "account/AccountViews.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/ImageView.h"

TAVELO_REGISTER_CLASS(LoginNavigationController);

LoginNavigationController::LoginNavigationController() {
  navigationBar().layer().contents = account_views::image("globle_red_bg@2x.png");
  view()->setBackgroundColor(gfx::Color::hex(0xF2EFEA));
}

void LoginNavigationController::viewDidLoad() {
  auto shadow = std::make_shared<ui::ImageView>(gfx::Rect(0, 44, 320, 2));
  shadow->setImage(account_views::image("globle_red_bg_shadow@2x.png"));
  navigationBar().addSubview(shadow);
}
