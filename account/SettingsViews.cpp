#include "account/SettingsViews.h"

namespace settings_views {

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

int cellType(int row, int rowsInSection) {
  if (rowsInSection <= 1) return ZATableViewCell::kSingle;
  if (row == 0) return ZATableViewCell::kTop;
  if (row == rowsInSection - 1) return ZATableViewCell::kBottom;
  return ZATableViewCell::kMiddle;
}

}  // namespace settings_views
