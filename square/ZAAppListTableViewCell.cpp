/*
 * Fills a list row with an app's name, description and icon. Cells are reused, so setInfo sets the
 * layout anew for each app.
 */
#include "square/ZAAppListTableViewCell.h"

std::string ZAAppListTableViewCell::iconUrlOf(const ZEJson& app) {
  // An empty address counts as missing, so the next key is tried.
  for (const char* key : {"largelogo", "logo"})
    if (std::string url = app.getStringForKey(key); !url.empty()) return url;
  return app.getStringForKey("icon");
}

ZAAppListTableViewCell::ZAAppListTableViewCell() : SquareListCell(kIdentifier, height()) {
  iconView_ = std::make_shared<ZAFriendLogoView>(gfx::Rect(8, 9, 35, 35));
  iconView_->setDisplayDefaultLogo(false);
  iconView_->setCanTouch(false);
  contentView().addSubview(iconView_);
}

void ZAAppListTableViewCell::setInfo(const ZEJson& app) {
  if (!app.json().isDictionary()) return;
  titleLabel_->setText(app.getStringForKey("name"));
  std::string description = app.getStringForKey("des");
  if (description.empty()) {
    // One line spans 16 to 36 in the 54-high row; two lines span 7 to 27 and 27 to 47.
    titleLabel_->setFrame({51, 16, 250, 20});
    detailLabel_->setHidden(true);
  } else {
    titleLabel_->setFrame({51, 7, 250, 20});
    detailLabel_->setFrame({51, 27, 250, 20});
    detailLabel_->setText(description);
    // Undoes the hiding left by an earlier app without a description.
    detailLabel_->setHidden(false);
  }
  iconView_->setImageUrl(iconUrlOf(app));
}
