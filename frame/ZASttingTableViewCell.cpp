/*
 * Builds a settings row from its own label, arrow, separator line and two background pictures, one
 * normal and one pressed. The system check made once at construction decides where the backgrounds
 * sit, how wide they are and whether the cell shows the pressed picture itself. The cell type then
 * picks the pictures and the line, and can be set again whenever a row is reused.
 */
#include "frame/ZASttingTableViewCell.h"

#include "frame/UIImage_Category.h"
#include "frame/ZAUtils_Platform.h"

ZASttingTableViewCell::ZASttingTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      modern_(ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7()) {
  gfx::Rect content = contentView().bounds();
  textLabel_ = std::make_shared<ui::Label>(
      gfx::Rect(content.x() + 20, content.y() - 3, content.width(), content.height()));
  textLabel_->setFont(gfx::Font::boldSystemFont(15));
  textLabel_->setTextColor(gfx::Color::black());
  textLabel_->setHighlightedTextColor(gfx::Color::rgba(0, 0, 0, 1));  // the dark-text colour
  textLabel_->setBackgroundColor(gfx::Color::clear());
  arrowImageView_ = std::make_shared<ui::ImageView>(UIImage_Category::imageNamed("Set_Arrow@2x.png"));
  arrowImageView_->setFrame({modern_ ? 293.0 : 283.0, 12, 10, 16});
  bgImageView_ = std::make_shared<ui::ImageView>(content);
  bgSelectedImageView_ = std::make_shared<ui::ImageView>(content);
  if (modern_) {
    // The system's selection drawing is switched off because setHighlighted shows the pressed
    // picture instead.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    contentView().addSubview(bgImageView_);
    contentView().addSubview(bgSelectedImageView_);
    bgSelectedImageView_->setHidden(true);
  } else {
    // The cell's own background and selected background.
    insertSubview(bgImageView_, 0);
    insertSubview(bgSelectedImageView_, 1);
    bgSelectedImageView_->setHidden(true);
  }
  // Added after the backgrounds, so that text and arrow stay visible above the pressed picture.
  contentView().addSubview(textLabel_);
  contentView().addSubview(arrowImageView_);
  // The separator's colour is the line picture as a pattern.
  lineView_ = std::make_shared<ZATiledImageView>(gfx::Rect(0, 0, 300, 1));
  lineView_->setImage(UIImage_Category::imageNamed("upload_line@2x.png"));
  contentView().addSubview(lineView_);
  // Has to come last, as it uses the line and both background views.
  setCellType(0);
}

void ZASttingTableViewCell::setCellType(int type) {
  cellType_ = type;
  // Shown first and hidden again below for types 0 and 1, so a row reused from top to middle gets
  // its line back.
  lineView_->setHidden(false);
  if (modern_) {
    for (auto* view : {bgImageView_.get(), bgSelectedImageView_.get()})
      view->setFrame({8, view->frame().minY(), 304, 40});
    setBackgroundColor(gfx::Color::clear());
    gfx::Rect line = lineView_->frame();
    lineView_->setFrame({8, line.minY(), 304, line.height()});
  }
  const char* normal;
  const char* pressed;
  // The line lies at the row's upper edge, so only rows with another above them show it: in a
  // block of types 1, 2 and 3, the second and third.
  switch (type) {
    case 3:
      normal = "Record_btn_location_bottom@2x.png";
      pressed = "Record_btn_location_bottom_pressed@2x.png";
      break;
    case 2:
      normal = "Record_btn_location_middle@2x.png";
      pressed = "Record_btn_location_middle_pressed@2x.png";
      break;
    case 1:
      lineView_->setHidden(true);
      normal = "Record_btn_location_top@2x.png";
      pressed = "Record_btn_location_top_pressed@2x.png";
      break;
    default:
      lineView_->setHidden(true);
      normal = "Record_btn_location@2x.png";
      pressed = "Record_btn_location_pressed@2x.png";
  }
  // Caps of 5 points keep the corners in shape while the middle stretches to the row's size.
  bgImageView_->setImage(UIImage_Category::imageNamed(normal).stretchable(5, 5));
  bgSelectedImageView_->setImage(UIImage_Category::imageNamed(pressed).stretchable(5, 5));
}

void ZASttingTableViewCell::setNeedsDisplayArrow(bool show) { arrowImageView_->setHidden(!show); }

void ZASttingTableViewCell::setBgImage(const gfx::Image& image) {
  // Replaces only the normal picture, and the next setCellType overwrites it, so set the type
  // first.
  bgImageView_->setImage(image);
  setNeedsDisplay();
}

void ZASttingTableViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  textLabel_->setHighlighted(highlighted);
  if (modern_) bgSelectedImageView_->setHidden(!highlighted);
}
