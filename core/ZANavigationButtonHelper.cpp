/*
 * Builds navigation-bar buttons of a fixed size and dresses a bar with a background and a shadow
 * picture. The button functions build on each other: the wrapped form takes its button from the
 * inset form, then places it and connects its action. The helper keeps no state, so whoever
 * receives a view or button owns it.
 */
#include "core/ZANavigationButtonHelper.h"

#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<ui::Button> ZANavigationButtonHelper::createNavButton(const gfx::Image& image) {
  // Zero insets leave the image area unreduced.
  return createNavButton(image, gfx::EdgeInsets{});
}

std::shared_ptr<ui::Button> ZANavigationButtonHelper::createNavButton(const gfx::Image& image,
                                                                      gfx::EdgeInsets iconEdge) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect{0, 0, kSide, kSide});
  button->setImage(image, ui::kStateNormal);
  button->setImageEdgeInsets(iconEdge);
  return button;
}

std::shared_ptr<ui::View> ZANavigationButtonHelper::createNavView(const gfx::Image& image,
                                                                  gfx::EdgeInsets iconEdge, int btnXOffset,
                                                                  const void* target,
                                                                  ui::Control::Action action,
                                                                  std::shared_ptr<ui::Button>* buttonRef) {
  auto button = createNavButton(image, iconEdge);
  button->setFrame({double(btnXOffset), 0, kSide, kSide});
  button->addTarget(target, std::move(action), ui::kTouchUpInside);
  auto view = std::make_shared<ui::View>(button->frame());
  view->addSubview(button);
  // The caller's pointer and the view share the same button, so later changes through it show in
  // the view.
  if (buttonRef) *buttonRef = button;
  return view;
}

void ZANavigationButtonHelper::addShadow(ui::NavigationController& navigationController) {
  addShadowForNavigationBar(navigationController.navigationBar());
}

// Our bar takes its background picture as the bottom-most subview, stretched over it.
void ZANavigationButtonHelper::addShadowForNavigationBar(ui::View& navigationBar) {
  // Each call adds two more image views without looking for earlier ones, so a bar should be
  // passed in once.
  auto background = std::make_shared<ui::ImageView>(navigationBar.bounds());
  background->setImage(ui::BundleImages::named("globle_red_bg@2x.png"));
  background->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // Index 0 puts the picture behind the subviews already there, so titles and buttons stay
  // visible.
  navigationBar.insertSubview(background, 0);
  // The strip covers y 44 to 46 at a fixed width of 320, so it lies just below a bar 44 points
  // high. Unlike the background, it gets no resizing mask.
  auto shadow = std::make_shared<ui::ImageView>(gfx::Rect{0, 44, 320, 2});
  shadow->setImage(ui::BundleImages::named("globle_red_bg_shadow@2x.png"));
  navigationBar.addSubview(shadow);
  navigationBar.setBackgroundColor(gfx::Color::black());
}
