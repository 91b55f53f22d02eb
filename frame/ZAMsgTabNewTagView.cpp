/*
 * Draws a count on a stretched bubble whose width grows with the number of digits. The constructor
 * builds a hidden bubble and label; setNum shows, sizes and places them, or hides them for zero.
 * The style changes picture and text colour alone, so it can be set at any time.
 */
#include "frame/ZAMsgTabNewTagView.h"

#include "platform/ui/BundleImages.h"

namespace {
constexpr gfx::Color kRedText = gfx::Color::hex(0xC00000);

gfx::Image lightBubble() { return ui::BundleImages::named("news_icon_bg.png").stretchable(8, 0); }
gfx::Image redBubble() {
  return ui::BundleImages::named("message_prompted_icon_bg@2x.png").stretchable(9, 9);
}
}  // namespace

ZAMsgTabNewTagView::ZAMsgTabNewTagView(const gfx::Rect& frame) : ui::View(frame) {
  bgImageView_ = std::make_shared<ui::ImageView>(bounds());
  bgImageView_->setImage(lightBubble());
  bgImageView_->setHidden(true);
  addSubview(bgImageView_);
  numLabel_ = std::make_shared<ui::Label>(bounds());
  numLabel_->setHidden(true);
  numLabel_->setTextColor(kRedText);
  numLabel_->setTextAlignment(ui::TextAlignment::Center);
  numLabel_->setBackgroundColor(gfx::Color::clear());
  numLabel_->setFont(gfx::Font::systemFont(11));
  addSubview(numLabel_);
}

void ZAMsgTabNewTagView::setStype(int style) {
  if (style == 1) {
    bgImageView_->setImage(redBubble());
    numLabel_->setTextColor(gfx::Color::white());
  } else {
    bgImageView_->setImage(lightBubble());
    numLabel_->setTextColor(kRedText);
  }
}

void ZAMsgTabNewTagView::setNum(unsigned count) {
  // Text and frames keep their old values while hidden; the next count above zero sets them anew.
  if (count == 0) {
    bgImageView_->setHidden(true);
    numLabel_->setHidden(true);
    return;
  }
  bgImageView_->setHidden(false);
  numLabel_->setHidden(false);
  numLabel_->setCenter(bgImageView_->center());
  // The alignment is read during this call, so a change of it shows at the next setNum. In a view
  // 40 by 18, aligned right, 5 gives a bubble 18 wide at x 22, 42 gives 25 at x 15, and 150 gives
  // 28 at x 12.
  const gfx::Rect own = frame();
  const double h = own.size.height;
  gfx::Rect bg;
  if (count <= 9) {
    numLabel_->setText(std::to_string(count));
    bg = {own.size.width - h, 0, h, h};
  } else if (count <= 99) {
    numLabel_->setText(std::to_string(count));
    bg = {0, 0, 25, h};
  } else {
    numLabel_->setText("99+");
    bg = {0, 0, 28, h};
  }
  // The badge keeps to one edge of the view, whatever the view's own place.
  bg.origin.x = align_ == 1 ? own.size.width - bg.size.width : 0;
  bgImageView_->setFrame(bg);
  // Only the size counts here, since setCenter then moves the label: a 25 by 18 bubble gets a 23
  // by 16 label with one point free on each side.
  numLabel_->setFrame({0, 2, bg.size.width - 2, bg.size.height - 2});
  numLabel_->setCenter(bgImageView_->center());
}
