/*
 * Builds two view trees for the top of a group's page: the block over the list and the tab band
 * that heads its section. The constructor makes both once; afterwards show sets the counts and
 * side buttons, and showTab moves the band to a tab. Buttons call the page through weak callbacks,
 * so a tap is only forwarded, and the header stores neither the membership nor the chosen tab.
 */
#include "groups/ZATeamDetailHeader.h"

#include "frame/ScreenImages.h"
#include "groups/GroupViews.h"
#include "groups/ZATeamDetailViewController.h"
#include "platform/base/WeakCallback.h"

namespace {

constexpr const char* kTabTitles[4] = {"最新发表", "最新回复", "今日最热", "最热"};

}  // namespace

ZATeamDetailHeader::ZATeamDetailHeader(ZATeamDetailViewController& page) {
  build(page);
  buildTabs(page);
}

void ZATeamDetailHeader::build(ZATeamDetailViewController& page) {
  headerView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 110));
  logo_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(15, 15, 70, 70));
  logo_->setImage(screen_images::image("global_no_avatar@2x.png"));
  logo_->addTarget(
      &page, base::weakly(&page, [](ZATeamDetailViewController& me, ui::Control&) { me.logoClicked(); }),
      ui::kTouchUpInside);
  headerView_->addSubview(logo_);
  auto frame = std::make_shared<ui::ImageView>(logo_->bounds());
  frame->setImage(screen_images::stretchable("avatar_frame@2x.png", 10, 10));
  // The frame covers the whole logo button; with interaction off, taps pass through to the button.
  frame->setUserInteractionEnabled(false);
  logo_->addSubview(frame);
  intro_ = group_views::label(*headerView_, {98, 14, 210, 36}, 13, 0x666666);
  intro_->setNumberOfLines(2);
  intro_->setLineBreakMode(ui::LineBreakMode::TailTruncation);
  auto people = std::make_shared<ui::ImageView>(gfx::Rect(98, 60, 18, 18));
  people->setImage(screen_images::image("class_list_icon_people@2x.png"));
  headerView_->addSubview(people);
  numberOfPeople_ = group_views::label(*headerView_, {119, 59, 50, 20}, 13, 0x999999);
  auto topicsIcon = std::make_shared<ui::ImageView>(gfx::Rect(98, 84, 18, 18));
  topicsIcon->setImage(screen_images::image("class_list_icon_reply@2x.png"));
  headerView_->addSubview(topicsIcon);
  numberOfArticle_ = group_views::label(*headerView_, {119, 83, 50, 20}, 13, 0x999999);
  // Makes the join and invite buttons, which share one place at (200, 64). Both start hidden, and
  // show later uncovers exactly one of them.
  auto sideButton = [&](const char* title, const char* image, const char* pressed) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(200, 64, 105, 33));
    b->setTitle(title);
    b->setFont(gfx::Font::systemFont(14));
    b->setTitleColor(gfx::Color::white());
    b->setBackgroundImage(screen_images::stretchable(image, 13, 0));
    b->setBackgroundImage(screen_images::stretchable(pressed, 13, 0), ui::kStateHighlighted);
    b->setHidden(true);
    headerView_->addSubview(b);
    return b;
  };
  button_ = sideButton("加入小组", "class_icon_add@2x.png", "class_icon_add_pressed@2x.png");
  button_->addTarget(
      &page, base::weakly(&page, [](ZATeamDetailViewController& me, ui::Control&) { me.addTeamClicked(); }),
      ui::kTouchUpInside);
  inviteButton_ =
      sideButton("邀请好友", "class_icon_invite_friends@2x.png", "class_icon_invite_friends_pressed@2x.png");
  inviteButton_->addTarget(
      &page,
      base::weakly(&page, [](ZATeamDetailViewController& me, ui::Control&) { me.inviteButtonPressed(); }),
      ui::kTouchUpInside);
}

void ZATeamDetailHeader::buildTabs(ZATeamDetailViewController& page) {
  sectionHeaderView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 38));
  screen_images::tileBackground(*sectionHeaderView_);
  for (int i = 0; i < 4; ++i) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(kTabWidth * i, 0, kTabWidth, 28));
    b->setTitle(kTabTitles[i]);
    b->setFont(gfx::Font::systemFont(14));
    b->setTitleColor(gfx::Color::hex(0xFF999999));
    // The index is captured by value: the callback runs after the loop has ended, when a reference
    // to i would no longer be valid.
    b->addTarget(&page,
                 base::weakly(&page, [i](ZATeamDetailViewController& me, ui::Control&) { me.showTab(i); }),
                 ui::kTouchUpInside);
    sectionHeaderView_->addSubview(b);
    tabButtons_[i] = b;
  }
  // A strip starts with no width and is sized by showTab. Being added after the buttons, the
  // strips draw over the buttons' lowest two points, 26 to 28.
  auto strip = [&](const char* image) {
    auto v = std::make_shared<ui::ImageView>(gfx::Rect(0, 26, 0, 12));
    v->setImage(screen_images::stretchable(image, 2, 2));
    sectionHeaderView_->addSubview(v);
    return v;
  };
  shadowLeft_ = strip("global_top_shadow@2x.png");
  shadowArrow_ = strip("class_tab_arrow@2x.png");
  shadowRight_ = strip("global_top_shadow@2x.png");
}

// Sets only the counts and the side buttons; the logo goes through setLogo and the text through
// intro(). Both buttons are enabled again, so one that was disabled through joinButton() or
// inviteButton() can be tapped once more.
void ZATeamDetailHeader::show(const ZEJson& group, bool member) {
  numberOfPeople_->setText(std::to_string(group.getCountForKey("pnum")));
  numberOfArticle_->setText(std::to_string(group.getCountForKey("topic_num")));
  button_->setHidden(member);
  button_->setEnabled(true);
  inviteButton_->setHidden(!member);
  inviteButton_->setEnabled(true);
}

// The three strips fill the band's 320 points without a gap: arrowX 160 gives a left shadow of
// 160, the arrow from 160 to 240 and a right shadow of 80. arrowX has to stay between 0 and 240,
// or a shadow's width turns negative. The caller keeps tab and arrowX in step.
void ZATeamDetailHeader::showTab(int tab, double arrowX) {
  shadowArrow_->setFrame({arrowX, 26, kTabWidth, 12});
  shadowLeft_->setFrame({0, 26, arrowX, 12});
  shadowRight_->setFrame({arrowX + kTabWidth, 26, 320 - arrowX - kTabWidth, 12});
  for (int i = 0; i < 4; ++i) {
    tabButtons_[i]->setSelected(i == tab);
    tabButtons_[i]->setTitleColor(i == tab ? gfx::Color::black() : gfx::Color::hex(0xFF999999));
  }
}
