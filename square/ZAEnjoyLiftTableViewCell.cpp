#include "square/ZAEnjoyLiftTableViewCell.h"

ZAEnjoyLiftTableViewCell::ZAEnjoyLiftTableViewCell() : SquareListCell(kIdentifier, height(), {5, 6, 63, 63}) {
  titleLabel_->setNumberOfLines(1);
  detailLabel_->setNumberOfLines(2);
}

void ZAEnjoyLiftTableViewCell::setInfo(const std::shared_ptr<ZAEnjoyLifeObject>& item) {
  if (!item) return;
  titleLabel_->setText(item->name);
  titleLabel_->setFrame({72, 10, 227, 20});
  detailLabel_->setText(item->desc);
  gfx::Size size = detailLabel_->sizeThatFits({230, 27});
  detailLabel_->setFrame({72, 36, std::min(size.width, 230.0), std::min(size.height, 27.0)});
  detailLabel_->setHidden(false);
  if (!item->iconImage.isNull()) {
    iconUrl_.clear();
    iconView_->setImage(item->iconImage);
  } else {
    showIcon(item->icon);
  }
}
