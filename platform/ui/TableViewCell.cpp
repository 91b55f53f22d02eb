/*
 * Builds a row from a content view that is there from the start and from labels, an image and an
 * accessory that are added when first needed. Anything that adds or swaps such a part asks for a
 * new layout, and layoutSubviews then works out the frames from the cell's bounds. The selected
 * and highlighted flags are separate but lead to one update, which passes their combined state to
 * the text label, the background view and draw.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/gfx/Canvas.h"

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(gfx::Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  // The content view must exist before any label or image is asked for, since those are added to
  // it without a test.
  setBackgroundColor(gfx::Color::white());
  contentView_ = View::make(bounds());
  contentView_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  addSubview(contentView_);
}

// Merely asking creates the label, so code that only wants to know whether there is one tests the
// pointer instead.
Label& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(gfx::Font::boldSystemFont(18));
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return *textLabel_;
}

Label& TableViewCell::detailTextLabel() {
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    detailTextLabel_->setFont(gfx::Font::systemFont(14));
    detailTextLabel_->setTextColor(gfx::Color::hex(0x808080));
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return *detailTextLabel_;
}

ImageView& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return *imageView_;
}

// Null just takes the old view away. The accessory is a child of the cell, not of the content
// view, which is narrowed to make room for it.
void TableViewCell::setAccessoryView(ViewRef view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  updateSelection();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  updateSelection();
}

// Either flag is enough, so clearing the highlight of a selected row leaves it looking selected.
void TableViewCell::updateSelection() {
  if (textLabel_) textLabel_->setHighlighted(selected_ || highlighted_);
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!showsSelection());
  setNeedsDisplay();
}

void TableViewCell::setSelectedBackgroundView(ViewRef view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  if (!selectedBackgroundView_) return;
  selectedBackgroundView_->setFrame(bounds());
  selectedBackgroundView_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  // Index 0 puts it behind the content view; the update that follows hides it unless the row shows
  // its selection now.
  insertSubview(selectedBackgroundView_, 0);
  updateSelection();
}

// Goes through the virtual setters, so a subclass that overrides them also sees the cell being
// cleared.
void TableViewCell::prepareForReuse() {
  setSelected(false);
  setHighlighted(false);
}

void TableViewCell::layoutSubviews() {
  double w = bounds().width(), h = bounds().height();
  // A custom view wins over the accessory type. In a cell 320 wide, a view 20 wide takes 30, so
  // the content gets 290 and the view starts at x 290.
  double accessoryWidth = accessoryView_                               ? accessoryView_->frame().width() + 10
                          : accessory_ != TableViewCellAccessory::None ? 30
                                                                       : 0;
  contentView_->setFrame({0, 0, w - accessoryWidth, h});
  if (accessoryView_) {
    auto f = accessoryView_->frame();
    accessoryView_->setFrame({w - f.width() - 10, (h - f.height()) / 2, f.width(), f.height()});
  }
  double x = 10;
  // An image view without an image takes no room, and the text then starts at 10.
  if (imageView_ && !imageView_->image().isNull()) {
    auto size = imageView_->image().size();
    imageView_->setFrame({x, (h - size.height) / 2, size.width, size.height});
    x += size.width + 10;
  }
  double cw = contentView_->bounds().width() - x - 10;
  // At height 44 the text runs from 2 to 22 and the detail from 22 to 42. A Subtitle cell without
  // a detail label takes the other branch, where the text has the full height.
  if (style_ == TableViewCellStyle::Subtitle && detailTextLabel_) {
    if (textLabel_) textLabel_->setFrame({x, 2, cw, h / 2 - 2});
    detailTextLabel_->setFrame({x, h / 2, cw, h / 2 - 2});
  } else {
    if (textLabel_) textLabel_->setFrame({x, 0, cw, h});
    if (detailTextLabel_) {
      detailTextLabel_->setTextAlignment(TextAlignment::Right);
      detailTextLabel_->setFrame({x, 0, cw, h});
    }
  }
}

void TableViewCell::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  // A background view replaces the colour. Style None never gets here, so whatever is not Blue is
  // Gray.
  if (showsSelection() && !selectedBackgroundView_) {
    canvas.fillRect(bounds(), selectionStyle_ == TableViewCellSelectionStyle::Blue
                                  ? gfx::Color::hex(0x0A5FD9)
                                  : gfx::Color::hex(0xBBBBBB));
  }
}

}  // namespace ui
