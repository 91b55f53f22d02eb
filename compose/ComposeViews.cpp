#include "compose/ComposeViews.h"

namespace compose_views {

std::shared_ptr<ui::Label> titleLabel(const std::string& text, double width) {
  auto label = std::make_shared<ui::Label>(gfx::Rect(0, 0, width, 30));
  label->setBackgroundColor(gfx::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(gfx::Font::boldSystemFont(18));
  label->setTextColor(gfx::Color::white());
  label->setShadowColor(gfx::Color::rgba(0, 0, 0, 0.36));
  label->setShadowOffset({0, 1});
  label->setText(text);
  return label;
}

std::shared_ptr<ui::Button> takePhotoBarButton(const std::string& title, double x) {
  gfx::Image bg = stretchable("btn_takephoto_action.png", 20, 0);
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                        gfx::Rect(x, 15, 70, bg.isNull() ? 34 : bg.size().height));
  b->setBackgroundImage(bg, ui::kStateNormal);
  b->setBackgroundImage(stretchable("btn_takephoto_action_pressed.png", 20, 0), ui::kStateHighlighted);
  b->setFont(gfx::Font::boldSystemFont(14));
  for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted, ui::kStateSelected}) {
    b->setTitle(title, state);
    b->setTitleColor(gfx::Color::rgba(0.2, 0.2, 0.2), state);
    b->setTitleShadowColor(gfx::Color::rgba(1, 1, 1, 0.5), state);
  }
  b->titleLabel().setShadowOffset({0, 1});
  return b;
}

}  // namespace compose_views
