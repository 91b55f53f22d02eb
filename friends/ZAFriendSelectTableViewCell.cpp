/*
 * Builds a picker row once and refills it for the record it is given. The chosen state and the
 * pressed look are separate: setSelectedState changes the round button's image, while
 * setHighlighted shows or hides the row's pressed image.
 */
#include "friends/ZAFriendSelectTableViewCell.h"

#include "core/ZEJson.h"
#include "friends/FriendViews.h"
#include "friends/ZAFriendListTableViewCell.h"
#include "platform/ui/BundleImages.h"

ZAFriendSelectTableViewCell::ZAFriendSelectTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  auto pressed = friend_views::addRowBackground(contentView(), height());
  friendLogoView_ = std::make_shared<ZAFriendLogoView>(gfx::Rect(8, 9, 35, 36));
  contentView().addSubview(friendLogoView_);
  // pressed is moved in here, so from now on the row uses parts.pressed.
  auto parts = friend_views::addRowName(contentView(), std::move(pressed));
  selectedImageView_ = parts.pressed;
  nameLabel_ = parts.name;
  flagImageView_ = parts.mark;
  selectButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(245, 11, 27, 27));
  selectButton_->setBackgroundImage(ui::BundleImages::named(kSelectImage));
  selectButton_->setBackgroundImage(ui::BundleImages::named(kSelectPressedImage), ui::kStateHighlighted);
  contentView().addSubview(selectButton_);
}

void ZAFriendSelectTableViewCell::setInfo(const base::Value& info) {
  if (info.isAbsent()) return;
  ZEJson json = ZEJson::jsonWithObject(info);
  nameLabel_->setText(std::string(json.getStringForKey("fname")));
  nameLabel_->sizeToFit();
  // Comes after sizeToFit, so the label handed over already has the width of the new name.
  placeOnlineMark(*flagImageView_, *nameLabel_, json.getIntForKey("online"));
  friendLogoView_->setImageUrl(std::string(json.getStringForKey("flogo_120")));
}

void ZAFriendSelectTableViewCell::setSelectedState(bool chosen) {
  selectedState_ = chosen;
  // The normal-state image changes; the highlighted one set in the constructor stays. A chosen
  // row's button therefore looks pressed at rest.
  selectButton_->setBackgroundImage(ui::BundleImages::named(chosen ? kSelectPressedImage : kSelectImage));
}

void ZAFriendSelectTableViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  selectedImageView_->setHidden(!highlighted);
}
