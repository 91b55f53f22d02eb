/*
 * Lays out a 320 by 44 point row with one title label and fills it from a dictionary value,
 * falling back to empty text when there is no string title.
 */
#include "frame/ZAAccountSettingMenuCell.h"

ZAAccountSettingMenuCell::ZAAccountSettingMenuCell() : ui::View(gfx::Rect(0, 0, 320, kHeight)) {
  setBackgroundColor(gfx::Color::clear());
  label_title_ = std::make_shared<ui::Label>(gfx::Rect(15, 0, 260, kHeight));
  label_title_->setFont(gfx::Font::systemFont(16));
  label_title_->setTextColor(gfx::Color::hex(0x333333));
  label_title_->setBackgroundColor(gfx::Color::clear());
  addSubview(label_title_);
}

void ZAAccountSettingMenuCell::loadInfo(const base::Value& row) {
  // The conditional yields a temporary, and binding it to a const reference keeps it alive until
  // the function returns.
  const auto& title = row.isDictionary() ? row.dictionaryValue()->get("title") : base::Value();
  label_title_->setText(title.isString() ? title.stringValue() : std::string());
}
