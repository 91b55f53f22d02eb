#include "square/ZAAppListTableViewCell.h"

std::string ZAAppListTableViewCell::iconUrlOf(const ZEJson& app) {
  for (const char* key : {"largelogo", "logo"})
    if (std::string url = app.getStringForKey(key); !url.empty()) return url;
  return app.getStringForKey("icon");
}

ZAAppListTableViewCell::ZAAppListTableViewCell() : SquareListCell(kIdentifier, height(), {8, 9, 35, 35}) {
  iconView_->layer().cornerRadius = 4;
  iconView_->setClipsToBounds(true);
}

void ZAAppListTableViewCell::setInfo(const ZEJson& app) {
  if (!app.json().isDictionary()) return;
  titleLabel_->setText(app.getStringForKey("name"));
  std::string description = app.getStringForKey("des");
  if (description.empty()) {
    titleLabel_->setFrame({51, 16, 250, 20});
    detailLabel_->setHidden(true);
  } else {
    titleLabel_->setFrame({51, 7, 250, 20});
    detailLabel_->setFrame({51, 27, 250, 20});
    detailLabel_->setText(description);
    detailLabel_->setHidden(false);
  }
  showIcon(iconUrlOf(app));
}
