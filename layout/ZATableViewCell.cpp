/*
 * Shows a grouped table row as two stretched pictures, one at rest and one pressed, and
 * setHighlighted() swaps them. The row's position picks both pictures and decides on the
 * separator. System 7.0 divides the code: from there on the pictures live in the content view;
 * before it they lie in the cell itself, and layoutSubviews() sets them in on every pass.
 */
#include "layout/ZATableViewCell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/BundleImages.h"
#include "platform/ui/Screen.h"

namespace {

// Compared as a number, since as text "10.0" would sort before "7.0"; "6.1.3" reads as 6.1.
bool atLeastSystem7() { return std::atof(ui::Screen::main().systemVersion().c_str()) >= 7.0; }

}  // namespace

gfx::Image ZATableViewCell::centreStretched(const std::string& name) {
  gfx::Image image = ui::BundleImages::named(name);
  if (image.isNull()) return image;
  gfx::Size s = image.size();
  // A 47 x 44 picture gets caps of 22 and 21.
  return image.stretchable(std::floor(s.width / 2) - 1, std::floor(s.height / 2) - 1);
}

ZATableViewCell::ZATableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
  bgImageView_ = std::make_shared<ui::ImageView>();
  bgSelectedImageView_ = std::make_shared<ui::ImageView>();
  for (auto& v : {bgImageView_, bgSelectedImageView_})
    v->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleWidth | ui::kFlexibleRightMargin |
                           ui::kFlexibleTopMargin | ui::kFlexibleHeight | ui::kFlexibleBottomMargin);
  bgSelectedImageView_->setHidden(true);

  gfx::Rect area = contentView().bounds();
  if (atLeastSystem7()) {
    area = {area.x() + 8, area.y(), area.width() - 16, area.height()};
    contentView().addSubview(bgImageView_);
    contentView().addSubview(bgSelectedImageView_);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  } else {
    // The phone's grouped rows before 7.0 carry these as the cell's own background views.
    area = {area.x(), area.y(), area.width() - 20, area.height()};
    // Both go in at index 0, so the one inserted last, the resting picture, ends up at the very
    // back.
    insertSubview(bgSelectedImageView_, 0);
    insertSubview(bgImageView_, 0);
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  bgImageView_->setFrame(area);
  bgSelectedImageView_->setFrame(area);

  lineView_ = std::make_shared<ZATiledImageView>(gfx::Rect(area.x(), 0, area.width(), 1));
  lineView_->setImage(ui::BundleImages::named("upload_line@2x.png"));
  contentView().addSubview(lineView_);
  // Comes last, as it needs the line and both picture views to exist.
  setPosition(kSingle);
}

void ZATableViewCell::setPosition(int position) {
  position_ = position;
  const char* base = "Record_btn_location";
  std::string name = base;
  switch (position) {
    case kTop:
      name += "_top";
      break;
    case kMiddle:
      name += "_middle";
      break;
    case kBottom:
      name += "_bottom";
      break;
    default:
      break;
  }
  lineView_->setHidden(position != kMiddle && position != kBottom);
  bgImageView_->setImage(centreStretched(name + "@2x.png"));
  bgSelectedImageView_->setImage(centreStretched(name + "_pressed@2x.png"));
}

void ZATableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  if (atLeastSystem7()) return;
  gfx::Rect content = contentView().frame();
  // Works on the frame left by the base layout, so it must follow it. In a 320-point row the
  // background block is 300 wide at x 10; the max keeps a row under 20 points from a negative
  // width.
  contentView().setFrame(
      {kGroupedInset, content.y(), std::max(0.0, content.width() - 2 * kGroupedInset), content.height()});
  gfx::Rect block{kGroupedInset, 0, std::max(0.0, bounds().width() - 2 * kGroupedInset), bounds().height()};
  bgImageView_->setFrame(block);
  bgSelectedImageView_->setFrame(block);
}

void ZATableViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  bgSelectedImageView_->setHidden(!highlighted);
  bgImageView_->setHidden(highlighted);
}
