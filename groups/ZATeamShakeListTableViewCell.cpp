/*
 * Builds the row's fixed views once in the constructor, then lets setData fill them from one
 * group's JSON. Only the member avatars are made anew on each call; the other views keep their
 * place and change their content. The logo and the badge are drawn by ZATeamListViewCell's
 * helpers, so the rows here follow that cell's rules for both.
 */
#include "groups/ZATeamShakeListTableViewCell.h"

#include "feed/ZAHeaderIconView.h"
#include "frame/ScreenImages.h"
#include "frame/ZACommonImageView.h"
#include "groups/GroupViews.h"
#include "groups/ZATeamListViewCell.h"

namespace {

using group_views::label;
using group_views::picture;

}  // namespace

ZATeamShakeListTableViewCell::ZATeamShakeListTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, kIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  // The built-in selection look is off because setHighlighted swaps the background picture
  // instead.
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = contentView();
  content.setBackgroundColor(gfx::Color::clear());
  bgImageView_ = picture(content, {10, 10, 300, 84},
                         screen_images::stretchable("upload_photos_bg_topinput@2x.png", 9, 16));
  bgImageView_->setOpaque(true);
  logo_ = std::make_shared<ZACommonImageView>(gfx::Rect(21, 21, 62, 62));
  logo_->setUserInteractionEnabled(false);
  content.addSubview(logo_);
  // The badge sits inside the logo view, in its lower right corner: 35 + 27 = 62, the logo's full
  // width and height.
  labelImageView_ = picture(*logo_, {35, 35, 27, 27}, gfx::Image());
  picture(content, {21, 21, 62, 62}, screen_images::stretchable("avatar_frame@2x.png", 10, 10));
  name_ = label(content, {93, 12, 161, 30}, 15, 0x000000);
  name_->setContentMode(ui::ContentMode::Top);
  picture(content, {93, 38, 18, 18}, screen_images::image("class_list_icon_people@2x.png"));
  numberOfPeople_ = label(content, {114, 36, 35, 20}, 12, 0x999999);
  numberOfPeople_->setContentMode(ui::ContentMode::Top);
  picture(content, {154, 38, 18, 18}, screen_images::image("class_list_icon_reply@2x.png"));
  numberOfArticle_ = label(content, {174, 36, 35, 20}, 12, 0x999999);
  numberOfArticle_->setContentMode(ui::ContentMode::Top);
  label(content, {93, 64, 32, 12}, 12, 0x999999)->setText("成员 :");
  // The panel ends where the ellipsis picture begins: 125 + 118 = 243.
  memberPannel_ = std::make_shared<ui::View>(gfx::Rect(125, 58, 118, 25));
  memberPannel_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(memberPannel_);
  picture(content, {243, 56, 29, 29}, screen_images::image("global_icon_ellipsis@2x.png"));
  arrow_ = picture(content, {284, 44, 10, 16}, screen_images::image("Set_Arrow@2x.png"));
}

void ZATeamShakeListTableViewCell::setData(const ZEJson& group) {
  data_ = group;
  // A group without JSON is still kept in data_, but the views go on showing what they showed
  // before.
  if (!group.json()) return;
  name_->setText(std::string(group.getStringForKey("name")));
  numberOfPeople_->setText(std::to_string(group.getCountForKey("pnum")));
  numberOfArticle_->setText(std::to_string(group.getCountForKey("topic_num")));

  ZATeamListViewCell::showLogo(*logo_, group);
  ZATeamListViewCell::showFlag(*labelImageView_, group.getLongLongForKey("flag"));

  // Walks a copy of the child list, since each removal changes the panel's own list.
  for (const auto& v : std::vector<ui::ViewRef>(memberPannel_->subviews())) v->removeFromSuperview();
  ZEJson members = group.getJsonForKey("list");
  // Seven members give 4 avatars, two give 2, and an empty list leaves the panel bare.
  int shown = std::min(static_cast<int>(members.count()), kMaxMembers);
  for (int i = 0; i < shown; ++i) {
    ZEJson member = members.getJsonForIndex(i);
    auto icon = std::make_shared<ZAHeaderIconView>(gfx::Rect());
    // Avatars stand 31 points apart, at 0, 31, 62 and 93, so the fourth has 25 points left of the
    // panel's 118.
    icon->setIconTypeFrameOriginAnchor(3, {31.0 * i, 0});
    icon->setImageWithURL(member.getObjectForKey("logo50"), member.getIntForKey("gender"));
    icon->setTouchEnable(false);
    memberPannel_->addSubview(icon);
  }
}

void ZATeamShakeListTableViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  const char* name =
      highlighted ? "upload_photos_bg_topinput_pressed@2x.png" : "upload_photos_bg_topinput@2x.png";
  // Both pictures are stretched with the same values, 9 and 16, as in the constructor.
  bgImageView_->setImage(screen_images::stretchable(name, 9, 16));
}
