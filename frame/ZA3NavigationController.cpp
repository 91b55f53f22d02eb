/*
 * Lets the platform controller build its view, then restyles the bar with a red picture and white,
 * softly shadowed titles.
 */
#include "frame/ZA3NavigationController.h"

#include "frame/ZEBundleImage.h"
#include "platform/ui/ImageView.h"

ZA3NavigationController::ZA3NavigationController(std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root)) {}

ui::ViewRef ZA3NavigationController::loadView() {
  auto root = ui::NavigationController::loadView();
  auto& bar = *bar_;
  bar.setBackgroundColor(gfx::Color::black());
  auto red = std::make_shared<ui::ImageView>(bar.bounds());
  red->setImage(ZEBundleImage::named("red_bg.png"));
  // Index 0 puts the picture beneath the bar's other subviews, so that it does not cover them.
  bar.insertSubview(red, 0);
  auto& title = *titleLabel_;
  title.setTextColor(gfx::Color::white());
  title.setShadowColor(gfx::Color::rgba(0, 0, 0, 0.36));
  title.setShadowOffset({0, 1});
  title.setFont(gfx::Font::boldSystemFont(18));
  return root;
}
