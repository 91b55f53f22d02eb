/*
 * Draws an album row's decoration around the content that ZECell lays out: two lines one point
 * thick and a picture shown while the row is pressed. The views are made once and get their frames
 * each time the row receives its info.
 */
#include "profile/ZAProfileAlbumCell.h"

#include "core/TaveloColor.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/BundleImages.h"

TAVELO_REGISTER_CLASS(ZAProfileAlbumCell);
TAVELO_REGISTER_CLASS(ZAProfileAlbumPhotoCell);

ZAProfileAlbumCell::ZAProfileAlbumCell() {
  setBackgroundColor(gfx::Color::clear());
  // The pressed picture lies under the item, which stays readable on it.
  pressed_ = std::make_shared<ui::ImageView>();
  pressed_->setImage(ui::BundleImages::named("global_list_grain_bg_pressed@2x.png"));
  pressed_->setHidden(true);
  contentView().insertSubview(pressed_, 0);
  topLine_ = std::make_shared<ui::View>();
  topLine_->setBackgroundColor(gfx::Color::white().withAlpha(0.3));
  bottomLine_ = std::make_shared<ui::View>();
  bottomLine_->setBackgroundColor(TaveloColor::colorWithARGB(0xEDE8E3));
  contentView().addSubview(topLine_);
  contentView().addSubview(bottomLine_);
}

void ZAProfileAlbumCell::setCellInfo(const base::DictionaryRef& info) {
  ZECell::setCellInfo(info);
  // Read after the parent has taken the info; in a row 60 high the bottom line lies at y 59.
  gfx::Rect row = uniview().frame();
  pressed_->setFrame(row);
  topLine_->setFrame({0, 0, row.width(), 1});
  bottomLine_->setFrame({0, row.height() - 1, row.width(), 1});
}

void ZAProfileAlbumCell::setHighlighted(bool highlighted, bool) { pressed_->setHidden(!highlighted); }
