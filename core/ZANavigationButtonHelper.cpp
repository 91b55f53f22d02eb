#include "core/ZANavigationButtonHelper.h"

std::shared_ptr<ui::Button> ZANavigationButtonHelper::createNavButton(const gfx::Image& image) {
  return createNavButton(image, gfx::EdgeInsets{});
}

std::shared_ptr<ui::Button> ZANavigationButtonHelper::createNavButton(const gfx::Image& image,
                                                                      gfx::EdgeInsets iconEdge) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect{0, 0, kSide, kSide});
  button->setImage(image, ui::kStateNormal);
  button->setImageEdgeInsets(iconEdge);
  return button;
}

std::shared_ptr<ui::View> ZANavigationButtonHelper::createNavView(const gfx::Image& image, gfx::EdgeInsets iconEdge,
                                                                  int btnXOffset, const void* target,
                                                                  ui::Control::Action action,
                                                                  std::shared_ptr<ui::Button>* buttonRef) {
  auto button = createNavButton(image, iconEdge);
  button->setFrame({double(btnXOffset), 0, kSide, kSide});
  button->addTarget(target, std::move(action), ui::kTouchUpInside);
  auto view = std::make_shared<ui::View>(button->frame());
  view->addSubview(button);
  if (buttonRef) *buttonRef = button;
  return view;
}
