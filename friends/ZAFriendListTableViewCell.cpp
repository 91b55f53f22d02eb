/*
 * Builds a friend row from the shared friend_views pieces and an avatar view, fills it from a
 * record and passes avatar taps on to the delegate. The constructor makes the views once; setInfo
 * can then run again for each reuse of the row, replacing name, mark and avatar.
 */
#include "friends/ZAFriendListTableViewCell.h"

#include "core/ZEJson.h"
#include "friends/FriendViews.h"
#include "platform/ui/BundleImages.h"

void placeOnlineMark(ui::ImageView& mark, const ui::Label& name, int online) {
  mark.setHidden(true);
  if (online == 0) return;
  gfx::Rect n = name.frame();
  // The mark hangs on the label's right edge: a name at x 50, y 10 and 80 wide puts it at x 129, y
  // 8.
  mark.setFrame({n.x() + n.width() - 1, n.y() - 2, 24, 24});
  mark.setHidden(false);
  mark.setImage(ui::BundleImages::named(online == 2 ? ZAFriendListTableViewCell::kPhoneOnlineIcon
                                                    : ZAFriendListTableViewCell::kOnlineIcon));
}

ZAFriendListTableViewCell::ZAFriendListTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
  contentView().setBackgroundColor(gfx::Color::clear());
  auto pressed = friend_views::addRowBackground(contentView(), height());
  logoView_ = std::make_shared<ZAHeaderIconView>(gfx::Rect(8, 9, 35, 35));
  logoView_->setIconTypeFrameOriginAnchor(0, {8, 9});
  logoView_->setTouchDelegate([this](ui::View&) { logoClicked(); });
  contentView().addSubview(logoView_);
  auto parts = friend_views::addRowName(contentView(), std::move(pressed));
  selectedImageView_ = parts.pressed;
  nameLabel_ = parts.name;
  flagImageView_ = parts.mark;
}

void ZAFriendListTableViewCell::setInfo(const base::Value& info) {
  if (info.isAbsent()) return;
  ZEJson json = ZEJson::jsonWithObject(info);
  nameLabel_->setText(std::string(json.getStringForKey("fname")));
  // The label must shrink to its text first, because placeOnlineMark reads the label's width to
  // find the end of the name.
  nameLabel_->sizeToFit();
  placeOnlineMark(*flagImageView_, *nameLabel_, json.getIntForKey("online"));
  // A record without an avatar shows the default, never the row's last friend.
  logoView_->setImageWithURL(base::Value(std::string(json.getStringForKey("flogo_120"))), 0);
}

void ZAFriendListTableViewCell::logoClicked() {
  if (delegate_) delegate_->zaFriendListTableViewCellFriendLogoTouched(*this);
}

void ZAFriendListTableViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  // The pressed background from the constructor is the row's own highlight, needed because the
  // friend list turns the built-in selection style off.
  selectedImageView_->setHidden(!highlighted);
}
