#pragma once

// The topic page's header, laid out from the held topic: the author, the time,
// the text, the first picture, the voice clip and the likers over the page's
// background; under them the tab strip that switches the list between the
// comments and the collectors, with an arrow under the chosen tab, and the report
// button. Taps go to the page, which owns the header and outlives it.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

class Uniview;
class ZAFeedImageView;
class ZAHeaderIconView;
class ZATeamRepasteViewController;
namespace ui {
class ImageView;
class Label;
class TableView;
}  // namespace ui

class ZATeamRepasteHeader : public std::enable_shared_from_this<ZATeamRepasteHeader> {
 public:
  static constexpr int kLikerAvatars = 8;

  static std::shared_ptr<ZATeamRepasteHeader> create(ZATeamRepasteViewController& page);
  explicit ZATeamRepasteHeader(ZATeamRepasteViewController& page) : page_(page) {}

  // Lays the header out again from the page's held topic and sets it as the
  // table's header.
  void update(ui::TableView* table);
  // The tab strip's icons, colours and arrow for the list shown.
  void showTab(bool comments);
  void setCounts(std::int64_t comments, std::int64_t collectors);
  void setLogo(const gfx::Image& image);

  ui::View& view() const { return *headerView_; }
  ui::View& background() const { return *bgColorView_; }
  Uniview& content() const { return *contentView_; }
  ZAFeedImageView& image() const { return *imageView_; }
  ui::ImageView& adminBadge() const { return *admin_; }
  ZAHeaderIconView& liker(int i) const { return *likers_[i]; }
  ui::Button& likersButton() const { return *likersButton_; }
  ui::Button& reportButton() const { return *reportButton_; }
  ui::Label& commentLabel() const { return *commentLabel_; }
  ui::Label& favLabel() const { return *favLabel_; }

 private:
  void build();
  void buildTabStrip();
  void moveArrow();

  ZATeamRepasteViewController& page_;
  std::shared_ptr<ui::View> headerView_, bgColorView_;
  std::shared_ptr<ZAHeaderIconView> logoView_;
  std::shared_ptr<Uniview> nameView_, contentView_;
  std::shared_ptr<ui::ImageView> admin_, shadowImageView_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ZAFeedImageView> imageView_;
  std::shared_ptr<ui::View> lineView1_, lineView2_, lineView3_, lineView4_;
  std::array<std::shared_ptr<ZAHeaderIconView>, kLikerAvatars> likers_;
  std::shared_ptr<ui::Button> likersButton_, reportButton_;
  ui::ViewRef audioView_;
  // Tab strip.
  std::shared_ptr<ui::View> tabStrip_;
  std::shared_ptr<ui::Button> commentButton_, favButton_;
  std::shared_ptr<ui::ImageView> commentIconView_, favIconView_, arrowImageView_;
  std::shared_ptr<ui::Label> commentLabel_, favLabel_;
  bool comments_ = true;
};
