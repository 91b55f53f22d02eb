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

std::shared_ptr<ZATableViewCell> titleCell(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZATableViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
  cell->textLabel().setFont(gfx::Font::boldSystemFont(15));
  cell->textLabel().setTextColor(gfx::Color::hex(0x333333));
  cell->textLabel().setBackgroundColor(gfx::Color::clear());
  return cell;
}

}  // namespace settings_views
