#pragma once

// The top of a group's page: the group's logo, introduction, member and topic
// counts with the join and invite buttons over the list, and the band of the four
// tabs that heads the list's section, an arrow under the chosen one. Taps go to
// the page, which owns the header and outlives it.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZATeamDetailViewController;

class ZATeamDetailHeader {
 public:
  static constexpr double kTabWidth = 80;

  explicit ZATeamDetailHeader(ZATeamDetailViewController& page);

  // The group's picture (once it is loaded), counts, introduction and buttons.
  void show(const ZEJson& group, bool member);
  void setLogo(const gfx::Image& image) { logo_->setImage(image); }
  // The chosen tab stands out and the arrow moves under it.
  void showTab(int tab, double arrowX);

  const std::shared_ptr<ui::View>& view() const { return headerView_; }
  const std::shared_ptr<ui::View>& sectionView() const { return sectionHeaderView_; }
  ui::Button& joinButton() const { return *button_; }
  ui::Button& inviteButton() const { return *inviteButton_; }
  ui::Button& tabButton(int tab) const { return *tabButtons_[tab]; }
  ui::ImageView& shadowArrow() const { return *shadowArrow_; }
  ui::Label& numberOfPeople() const { return *numberOfPeople_; }
  ui::Label& numberOfArticle() const { return *numberOfArticle_; }
  ui::Label& intro() const { return *intro_; }

 private:
  void build(ZATeamDetailViewController& page);
  void buildTabs(ZATeamDetailViewController& page);

  std::shared_ptr<ui::View> headerView_, sectionHeaderView_;
  std::shared_ptr<ui::Button> logo_, button_, inviteButton_;
  std::shared_ptr<ui::Label> intro_, numberOfPeople_, numberOfArticle_;
  std::shared_ptr<ui::Button> tabButtons_[4];
  std::shared_ptr<ui::ImageView> shadowArrow_, shadowLeft_, shadowRight_;
};
