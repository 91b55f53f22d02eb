/*
 * Builds the common parts of a list row once, in the constructor, and switches them between normal
 * and pressed in setHighlighted. The labels get fonts and colours here but empty frames, so a
 * derived cell has to place them before they show.
 */
#include "square/SquareListCell.h"

#include "frame/ScreenImages.h"

SquareListCell::SquareListCell(const std::string& reuseIdentifier, double rowHeight)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = contentView();
  content.setBackgroundColor(gfx::Color::clear());
  selectedImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, rowHeight));
  selectedImageView_->setImage(screen_images::image("global_list_grain_bg_pressed@2x.png"));
  selectedImageView_->setAutoresizingMask(ui::kFlexibleHeight);
  selectedImageView_->setHidden(true);
  // Added first so that it lies beneath the lines and labels added after it; it stays hidden until
  // the row is pressed.
  content.addSubview(selectedImageView_);
  auto top = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 1));
  top->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.3));
  content.addSubview(top);
  // Fixed at the last point of the given height, y = 53 for a row of 54, so rowHeight must match
  // the height the table uses.
  auto bottom = std::make_shared<ui::View>(gfx::Rect(0, rowHeight - 1, 320, 1));
  bottom->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  content.addSubview(bottom);
  titleLabel_ = std::make_shared<ui::Label>(gfx::Rect());
  titleLabel_->setFont(gfx::Font::systemFont(15));
  titleLabel_->setTextColor(gfx::Color::black());
  titleLabel_->setHighlightedTextColor(gfx::Color::white());
  titleLabel_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(titleLabel_);
  detailLabel_ = std::make_shared<ui::Label>(gfx::Rect());
  detailLabel_->setFont(gfx::Font::systemFont(12));
  detailLabel_->setTextColor(gfx::Color::hex(0xB4B4B4));
  detailLabel_->setHighlightedTextColor(gfx::Color::white());
  detailLabel_->setBackgroundColor(gfx::Color::clear());
  // The braces copy the shared pointers, not the labels, so both members' labels are changed.
  for (const auto& label : {titleLabel_, detailLabel_})
    label->setLineBreakMode(ui::LineBreakMode::TailTruncation);
  content.addSubview(detailLabel_);
}

void SquareListCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  selectedImageView_->setHidden(!highlighted);
  titleLabel_->setHighlighted(highlighted);
  detailLabel_->setHighlighted(highlighted);
}
