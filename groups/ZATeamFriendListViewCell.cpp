/*
 * Builds all parts of a person's row once and then, for each person, only fills, moves, shows or
 * hides them. The name is measured first, and the administrator badge and online mark are placed
 * from its right edge. The add button, the "已请求" label and the spinner share the right side of the
 * row, and setData picks between them from the friendship, the request state and the edit mode.
 * The delete control in the same area is governed by setDeletable alone, so whoever fills a reused
 * cell has to call both. Taps go to the delegate with the cell itself as argument.
 */
#include "groups/ZATeamFriendListViewCell.h"

#include <algorithm>

#include "core/TaveloColor.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/ScreenImages.h"
#include "frame/ZAActivityIndicatorView.h"

namespace {

// Makes a label with a faint white shadow one point below the text and adds it to the parent.
// Callers change what differs, as the "已请求" label does with its shadow colour.
std::shared_ptr<ui::Label> label(ui::View& parent, const gfx::Rect& frame, double size, gfx::Color color) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setFont(gfx::Font::systemFont(size));
  l->setTextColor(color);
  l->setShadowColor(gfx::Color::rgba(1, 1, 1, 0.75));
  l->setShadowOffset({0, 1});
  l->setBackgroundColor(gfx::Color::clear());
  parent.addSubview(l);
  return l;
}

std::shared_ptr<ui::ImageView> picture(ui::View& parent, const gfx::Rect& frame, const char* name) {
  auto v = std::make_shared<ui::ImageView>(frame);
  // A null name makes an image view without a picture; the gender icon starts so, because its
  // picture depends on the person.
  if (name) v->setImage(screen_images::image(name));
  parent.addSubview(v);
  return v;
}

}  // namespace

ZATeamFriendListViewCell::ZATeamFriendListViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = contentView();
  content.setBackgroundColor(gfx::Color::clear());
  // Added first so that it lies beneath everything else in the row. It fills the full 320 x 54 and
  // stays hidden until the row is pressed.
  highlight_ = picture(content, {0, 0, 320, 54}, "global_list_grain_bg_pressed@2x.png");
  highlight_->setHidden(true);
  auto top = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 1));
  top->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.3));
  content.addSubview(top);
  auto bottom = std::make_shared<ui::View>(gfx::Rect(0, 53, 320, 1));
  bottom->setBackgroundColor(TaveloColor::colorWithARGB(15591651));
  content.addSubview(bottom);
  avatar_ = std::make_shared<ZAHeaderIconView>(gfx::Rect(8, 9, 35, 35));
  avatar_->setIconTypeFrameOriginAnchor(0, {8, 9});
  content.addSubview(avatar_);
  // An invisible button of the same frame over the avatar, which turns a tap on the picture into
  // logoClicked.
  avatarButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(8, 9, 35, 35));
  avatarButton_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->logoClicked(*this);
      },
      ui::kTouchUpInside);
  content.addSubview(avatarButton_);
  gender_ = picture(content, {51, 9, 13, 13}, nullptr);
  double nameLine = gfx::Font::systemFont(15).lineHeight();
  // Only a starting frame: setData moves the name to y = 6, level with the gender icon. The badge
  // and the online mark likewise start at x = 0 and get their real place there.
  name_ = label(content, {51, 28, 175, nameLine}, 15, gfx::Color::black());
  admin_ = picture(content, {0, 6, 20, 20}, "team_admin@2x.png");
  online_ = picture(content, {0, 4, 24, 24}, "friends_list_online_icon@2x.png");
  status_ =
      label(content, {51, 31, 220, gfx::Font::systemFont(12).lineHeight()}, 12, gfx::Color::hex(0x999999));
  add_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(279, 14, 27, 27));
  add_->setBackgroundImage(screen_images::image("globle_btn_add@2x.png"));
  add_->setBackgroundImage(screen_images::image("globle_btn_add_pressed@2x.png"), ui::kStateHighlighted);
  add_->addTarget(
      this,
      [this](ui::Control&) {
        // The delegate is told first, then the row switches to the spinner at once, without
        // waiting for a reload. This is the same look setData gives for state 1, and the next
        // setData replaces it.
        if (delegate_) delegate_->addFriendClicked(*this);
        add_->setHidden(true);
        requested_->setHidden(true);
        spinner_->setHidden(false);
        spinner_->startAnimating();
      },
      ui::kTouchUpInside);
  content.addSubview(add_);
  requested_ = label(content, {270, 14, 50, 27}, 14, gfx::Color::hex(0xAC9A8A));
  requested_->setText("已请求");
  requested_->setShadowColor(gfx::Color::white());
  // Covers x from 262 to 312 and so lies over the add button at 279 to 306. That is why setData
  // clears the request controls while editing.
  delete_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(262, 13, 50, 28));
  delete_->setTitle("移出");
  delete_->setTitleColor(gfx::Color::white());
  delete_->titleLabel().setFont(gfx::Font::systemFont(14));
  delete_->setBackgroundImage(screen_images::stretchable("guide_btn_red@2x.png", 18, 0));
  delete_->setBackgroundImage(screen_images::stretchable("guide_btn_red_pressed@2x.png", 18, 0),
                              ui::kStateHighlighted);
  delete_->setHidden(true);
  delete_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->deleteClicked(*this);
      },
      ui::kTouchUpInside);
  content.addSubview(delete_);
  spinner_ = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  // Same origin as the add button it takes the place of; the size stays the spinner's own.
  spinner_->setFrame({279, 14, spinner_->frame().width(), spinner_->frame().height()});
  content.addSubview(spinner_);
}

void ZATeamFriendListViewCell::setData(const ZEJson& person, int state, bool editing) {
  name_->setText(std::string(person.getStringForKey("name")));
  // The choice rests on whether "stat" is present, not on its content: an empty "stat" still wins
  // over "state" and gives an empty line.
  bool hasStat = person.getObjectForKey("stat").isAbsent() == false;
  status_->setText(std::string(person.getStringForKey(hasStat ? "stat" : "state")));
  std::string logo = person.getStringForKey("logo");
  if (!logo.empty()) avatar_->setImageWithURL(base::Value(logo), 0);
  // Measured with 1000 points of room so that the natural width comes back, then capped. A name 60
  // wide keeps 60, and one that needs 210 gets 150.
  double nameWidth = std::min(kNameMaxWidth, name_->sizeThatFits({1000, name_->frame().height()}).width);
  double line = name_->font().lineHeight();
  // A missing gender becomes -1 to keep it apart from 0, which selects the boy icon.
  int gender = person.getObjectForKey("gender").isAbsent() ? -1 : person.getIntForKey("gender");
  if (gender == 1 || gender == 0) {
    gender_->setImage(screen_images::image(gender == 1 ? "Registration_Perfect information_girl@2x.png"
                                                       : "Registration_Perfect information_boy@2x.png"));
    gender_->setHidden(false);
    // The icon ends at 51 + 13 = 64, so the name starts at 67. Without an icon it moves left to 51
    // and takes the icon's place.
    name_->setFrame({gender_->frame().maxX() + 3, 6, nameWidth, line});
  } else if (gender == -1) {
    gender_->setHidden(true);
    name_->setFrame({gender_->frame().x(), 6, nameWidth, line});
  }
  // Friendship outranks the request state: for a friend none of the three controls is shown,
  // whatever `state` says. Otherwise state 0 shows the button, 1 the spinner and 2 the label.
  if (person.getIntForKey("isfriend") >= 1) {
    add_->setHidden(true);
    requested_->setHidden(true);
    spinner_->stopAnimating();
    spinner_->setHidden(true);
  } else if (state == 2 || state == 1 || state == 0) {
    add_->setHidden(state != 0);
    requested_->setHidden(state != 2);
    spinner_->setHidden(state != 1);
    if (state == 1)
      spinner_->startAnimating();
    else
      spinner_->stopAnimating();
  }
  // Must come after the choice above, which may just have shown one of the controls; edit mode
  // hides them all.
  if (editing) {
    add_->setHidden(true);
    requested_->setHidden(true);
    spinner_->setHidden(true);
  }
  // `right` is the running edge for the marks after the name. With an icon and a name 60 wide it
  // is 127: the badge covers 127 to 147, and the online mark starts at 143, because 4 points of
  // overlap are taken off. Without the badge the mark starts at 127. At the widest, the name ends
  // at 217 and the mark at 257, just left of the delete control at 262. Raising kNameMaxWidth by
  // more than 5 would make them overlap.
  double right = name_->frame().maxX();
  bool isAdmin = person.getIntForKey("is_admin") != 0;
  admin_->setHidden(!isAdmin);
  if (isAdmin) {
    admin_->setFrame({right, 6, 20, 20});
    right = admin_->frame().maxX() - 4;
  }
  bool online = person.getIntForKey("online") != 0;
  online_->setHidden(!online);
  if (online) online_->setFrame({right, 4, 24, 24});
}

void ZATeamFriendListViewCell::setDeletable(bool deletable) { delete_->setHidden(!deletable); }

void ZATeamFriendListViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  // The selection style is None, so the pressed look comes from this picture, and it has to follow
  // each change of the highlight.
  highlight_->setHidden(!highlighted);
}
