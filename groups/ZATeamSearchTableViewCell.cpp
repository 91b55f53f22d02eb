/*
 * Lays out the row of a group found in the search and fills it from the group's JSON. The
 * constructor builds the views once at fixed points in a 320-wide row, and setData() then changes
 * texts, pictures, the badge's frame and what is hidden, so one row can be reused for group after
 * group. The right end has two faces that share the same space: an arrow with an optional unread
 * badge, or the join button. Logo, unread text and flag go through ZATeamListViewCell's helpers.
 */
#include "groups/ZATeamSearchTableViewCell.h"

#include "core/TaveloColor.h"
#include "frame/ScreenImages.h"
#include "frame/ZACommonImageView.h"
#include "groups/GroupViews.h"
#include "groups/ZATeamListViewCell.h"

using group_views::label;
using group_views::picture;

ZATeamSearchTableViewCell::ZATeamSearchTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, reuseIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = contentView();
  content.setBackgroundColor(gfx::Color::clear());
  auto top = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 1));
  top->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.3));
  content.addSubview(top);
  auto bottom = std::make_shared<ui::View>(gfx::Rect(0, 81, 320, 1));
  bottom->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  content.addSubview(bottom);
  logo_ = std::make_shared<ZACommonImageView>(gfx::Rect(8, 10, 62, 62));
  logo_->setUserInteractionEnabled(false);
  content.addSubview(logo_);
  // Placed inside the logo, so its frame counts from the logo's corner: 35 + 27 = 62 puts it flush
  // with the bottom right.
  labelImageView_ = picture(*logo_, {35, 35, 27, 27}, gfx::Image());
  picture(content, {8, 10, 62, 62}, screen_images::stretchable("avatar_frame@2x.png", 10, 10));
  name_ = label(content, {80, 4, 174, 30}, 15, 0x333333);
  intro_ = label(content, {80, 31, 174, 20}, 12, 0x999999);
  picture(content, {80, 54, 18, 18}, screen_images::image("class_list_icon_people@2x.png"));
  numberOfPeople_ = label(content, {101, 53, 35, 20}, 12, 0x999999);
  picture(content, {141, 55, 18, 18}, screen_images::image("class_list_icon_reply@2x.png"));
  numberOfArticle_ = label(content, {161, 53, 35, 20}, 12, 0x999999);
  numberOfMessageBg_ = picture(content, {267, 32, 19, 19},
                               screen_images::stretchable("message_prompted_icon_bg@2x.png", 9, 9));
  numberOfMessage_ = label(content, {274, 32, 5, 19}, 10, 0xFFFFFF);
  numberOfMessage_->setTextAlignment(ui::TextAlignment::Center);
  picture(content, {0, 80, 320, 2}, screen_images::image("line_action_sep@2x.png"));
  arrow_ = picture(content, {294, 34, 10, 16}, screen_images::image("Set_Arrow@2x.png"));
  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(255, 29, 50, 25));
  addButton_->setTitle("加入");
  addButton_->setTitleColor(TaveloColor::colorWithARGB(0xFFBDAFA3));
  addButton_->titleLabel().setFont(gfx::Font::systemFont(14));
  addButton_->setBackgroundImage(screen_images::stretchable("news_btn@2x.png", 25, 0));
  addButton_->setBackgroundImage(screen_images::stretchable("news_btn_pressed@2x.png", 25, 0),
                                 ui::kStateHighlighted);
  addButton_->setOpaque(true);
  content.addSubview(addButton_);
  // Added last so that it lies over the rest of the row when shown; it takes no touches itself.
  selectedImageView_ =
      picture(content, {0, 0, 320, 81}, screen_images::image("global_list_grain_bg_pressed@2x.png"));
  selectedImageView_->setHidden(true);
  selectedImageView_->setUserInteractionEnabled(false);
}

void ZATeamSearchTableViewCell::setData(const ZEJson& group) {
  if (!group.json().isDictionary()) return;
  ZATeamListViewCell::showLogo(*logo_, group);
  name_->setText(std::string(group.getStringForKey("name")));
  intro_->setText(std::string(group.getStringForKey("detail")));
  numberOfPeople_->setText(std::to_string(group.getCountForKey("pnum")));
  numberOfArticle_->setText(std::to_string(group.getCountForKey("topic_num")));
  std::string unread = ZATeamListViewCell::unreadText(group);
  numberOfMessage_->setText(unread);
  // A reused row may still show the join button of its last group, so arrow and button are put
  // back before the case is chosen.
  arrow_->setHidden(false);
  addButton_->setHidden(true);
  // Needs an integer "join" of 0; a group without that value is shown like a joined one. The
  // button spans x 255 to 305 and would meet both the badge, which ends at 286, and the arrow at
  // 294, so they are hidden.
  if (group.haveIntValueForKey("join") && group.getIntForKey("join") == 0) {
    numberOfMessageBg_->setHidden(true);
    numberOfMessage_->setHidden(true);
    arrow_->setHidden(true);
    addButton_->setHidden(false);
  } else if (unread.empty()) {
    numberOfMessageBg_->setHidden(true);
    numberOfMessage_->setHidden(true);
  } else {
    // The badge grows leftwards from a fixed right edge at x = 286, 8 points short of the arrow. A
    // text 6 wide keeps the 19-point badge at x = 267; one 16 wide gives 16 + 14 = 30 and x = 256.
    double textWidth = numberOfMessage_->sizeThatFits({1000, 19}).width;
    double w = textWidth > 10 ? textWidth + 14 : 19;
    numberOfMessageBg_->setFrame({286 - w, 32, w, 19});
    // Centred over the whole badge, as in the group lists: the badge less its caps
    // is narrower than one digit.
    numberOfMessage_->setFrame({286 - w, 32, w, 19});
    numberOfMessageBg_->setHidden(false);
    numberOfMessage_->setHidden(false);
  }
  ZATeamListViewCell::showFlag(*labelImageView_, group.getIntForKey("flag"));
}

void ZATeamSearchTableViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  selectedImageView_->setHidden(!highlighted);
}
