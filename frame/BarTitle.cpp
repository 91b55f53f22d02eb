/*
 * Builds a ready-styled label for a bar's title: the given size becomes its frame at the origin,
 * and the caller shares ownership of the returned label.
 */
#include "frame/BarTitle.h"

namespace bar_title {

std::shared_ptr<ui::Label> titleLabel(const std::string& text, double width, double height) {
  auto label = std::make_shared<ui::Label>(gfx::Rect(0, 0, width, height));
  label->setBackgroundColor(gfx::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(gfx::Font::boldSystemFont(18));
  label->setTextColor(gfx::Color::white());
  label->setShadowColor(gfx::Color::rgba(0, 0, 0, 0.36));
  label->setShadowOffset({0, 1});
  label->setText(text);
  return label;
}

}  // namespace bar_title
