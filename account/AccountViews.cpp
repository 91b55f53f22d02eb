/*
 * Builds the view pieces and small helpers the account screens share. The bar takes ready-made
 * title and end views and places them by their own sizes, so callers size them first. The button
 * builders return new buttons that hold a copy of the caller's action. No state is kept between
 * calls.
 */
#include "account/AccountViews.h"

#include <cstdlib>

#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace account_views {

std::shared_ptr<ui::View> redBar(double width, const ui::ViewRef& title, const ui::ViewRef& left,
                                 const ui::ViewRef& right) {
  auto bar = std::make_shared<ui::View>(gfx::Rect(0, 0, width, kBarHeight));
  auto bg = std::make_shared<ui::ImageView>(bar->bounds());
  bg->setImage(image("globle_red_bg@2x.png"));
  bg->setContentMode(ui::ContentMode::ScaleToFill);
  bar->addSubview(bg);
  // The strip starts at the bar's lower edge, outside its bounds, so it would vanish if the bar
  // clipped its subviews.
  auto shadow = std::make_shared<ui::ImageView>(gfx::Rect(0, kBarHeight, width, 2));
  shadow->setImage(image("globle_red_bg_shadow@2x.png"));
  shadow->setContentMode(ui::ContentMode::ScaleToFill);
  bar->addSubview(shadow);
  if (title) {
    title->setCenter({width / 2, kBarHeight / 2});
    bar->addSubview(title);
  }
  if (left) {
    gfx::Rect f = left->frame();
    left->setFrame({6, (kBarHeight - f.height()) / 2, f.width(), f.height()});
    bar->addSubview(left);
  }
  if (right) {
    gfx::Rect f = right->frame();
    // A 54 x 39 button on a 320-point bar lands at x = 320 - 6 - 54 = 260 and y = (44 - 39) / 2 =
    // 2.5.
    right->setFrame({width - 6 - f.width(), (kBarHeight - f.height()) / 2, f.width(), f.height()});
    bar->addSubview(right);
  }
  return bar;
}

std::shared_ptr<ui::Button> textBarButton(const std::string& title, std::function<void()> action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, 54, 39));
  button->setBackgroundImage(stretchable("navigation_btn.png", 19, 27));
  button->setBackgroundImage(stretchable("navigation_btn_pressed.png", 19, 27), ui::kStateHighlighted);
  button->setTitle(title);
  button->setFont(gfx::Font::boldSystemFont(14));
  button->setTitleColor(gfx::Color::white());
  button->setTitleShadowColor(gfx::Color::rgba(0, 0, 0, double(0x44) / 255));
  button->titleLabel().setShadowOffset({0, 1});
  // `action` must not be empty: calling an empty std::function throws on the tap.
  button->addTarget(
      button.get(), [action](ui::Control&) { action(); }, ui::kTouchUpInside);
  return button;
}

std::shared_ptr<ui::Button> imageBarButton(const std::string& name, std::function<void()> action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, 44, 44));
  button->setImage(image(name));
  button->addTarget(
      button.get(), [action](ui::Control&) { action(); }, ui::kTouchUpInside);
  return button;
}

void alert(const std::string& message) {
  auto view = std::make_shared<ui::AlertView>("", message, nullptr, "确定");
  view->show();
}

void shiftUnderStatusBar(ui::View& view) {
  // atof reads the leading number, so "6.1.3" gives 6.1 and returns here, while "7.0.4" gives 7.0
  // and goes on.
  if (std::atof(ui::Screen::main().systemVersion().c_str()) < 7.0) return;
  gfx::Rect b = view.bounds();
  // A bounds origin of -20 draws a subview at y 0 twenty points lower. The value is set, not
  // added, so repeated calls do not pile up.
  view.setBounds({b.x(), -20, b.width(), b.height()});
}

}  // namespace account_views
