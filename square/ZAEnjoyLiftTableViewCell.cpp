/*
 * Lays out one enjoy-life row: fixed places for icon and name, and a description sized to its
 * text.
 */
#include "square/ZAEnjoyLiftTableViewCell.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"

ZAEnjoyLiftTableViewCell::ZAEnjoyLiftTableViewCell() : SquareListCell(kIdentifier, height()) {
  iconView_ = std::make_shared<ui::ImageView>(gfx::Rect(5, 6, 63, 63));
  contentView().addSubview(iconView_);
  titleLabel_->setNumberOfLines(1);
  detailLabel_->setNumberOfLines(2);
}

void ZAEnjoyLiftTableViewCell::setInfo(const std::shared_ptr<ZAEnjoyLifeObject>& item) {
  if (!item) return;
  titleLabel_->setText(item->name);
  titleLabel_->setFrame({72, 10, 227, 20});
  detailLabel_->setText(item->desc);
  // The measured size is cut to 230 by 27, so a long description ends at 63, inside the 76-high
  // row.
  gfx::Size size = detailLabel_->sizeThatFits({230, 27});
  detailLabel_->setFrame({72, 36, std::min(size.width, 230.0), std::min(size.height, 27.0)});
  detailLabel_->setHidden(false);
  // Its own picture, else the one the memory cache holds; the loader brings the rest.
  auto cached =
      item->icon.empty() ? std::nullopt : ui::ImageDownloader::shared().cache().imageFromMemory(item->icon);
  // With no picture at hand a null image is set, which clears the one a reused cell still shows.
  iconView_->setImage(!item->iconImage.isNull() ? item->iconImage : cached ? *cached : gfx::Image());
}
