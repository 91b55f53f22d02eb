#include "profile/ZAProfileAlbumCell.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAProfileAlbumCell);
TAVELO_REGISTER_CLASS(ZAProfileAlbumPhotoCell);

ZAProfileAlbumCell::ZAProfileAlbumCell() {
  setBackgroundColor(gfx::Color::clear());
  pressed_ = std::make_shared<ui::ImageView>();
  pressed_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.08));
  pressed_->setHidden(true);
  contentView().insertSubview(pressed_, 0);
  topLine_ = std::make_shared<ui::View>();
  topLine_->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.8));
  bottomLine_ = std::make_shared<ui::View>();
  bottomLine_->setBackgroundColor(gfx::Color::hex(0xDCDCDC));
  contentView().addSubview(topLine_);
  contentView().addSubview(bottomLine_);
}

void ZAProfileAlbumCell::setCellInfo(const base::DictionaryRef& info) {
  ZECell::setCellInfo(info);
  gfx::Rect row = uniview().frame();
  pressed_->setFrame(row);
  topLine_->setFrame({0, 0, row.width(), 1});
  bottomLine_->setFrame({0, row.height() - 1, row.width(), 1});
}

void ZAProfileAlbumCell::setHighlighted(bool highlighted, bool animated) {
  ZECell::setHighlighted(highlighted, animated);
  pressed_->setHidden(!highlighted);
}
