/*
 * Builds the finder's views in fixed coordinates for a width of 320 points and passes taps
 * outwards. Each container creates its subviews in its constructor, except the strip, whose group
 * views are made anew in setData. A tap on a group's picture goes from the picture to the cell's
 * clicked(), which looks the group up in its own copy of the data and hands it to the delegate.
 * Delegates are plain pointers, and while one is null the taps have no effect. The order in which
 * subviews are added matters, as later ones lie on top.
 */
#include "groups/ZATeamFindViews.h"

#include "core/TaveloColor.h"
#include "frame/ScreenImages.h"
#include "frame/ZACommonImageView.h"
#include "groups/ZATeamListViewCell.h"

namespace {

// Adds a plain coloured view as a rule. The parent keeps it, so callers may ignore the returned
// pointer.
std::shared_ptr<ui::View> line(ui::View& parent, const gfx::Rect& frame, gfx::Color color) {
  auto v = std::make_shared<ui::View>(frame);
  v->setBackgroundColor(color);
  parent.addSubview(v);
  return v;
}

gfx::Color lightLine() { return gfx::Color::rgba(1, 1, 1, 0.3); }

}  // namespace

// ---- Bottom bar ----

ZATeamFindBottomView::ZATeamFindBottomView(const gfx::Rect& frame) : ui::View(frame) {
  double w = frame.width(), h = frame.height();
  setBackgroundColor(gfx::Color::clear());
  auto bg = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, w, h));
  bg->setImage(screen_images::image("global_bottom_bg@2x.png"));
  addSubview(bg);
  // Spans x from 39 to 280, which on a bar 320 wide leaves 39 points on the left and 40 on the
  // right.
  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(39, 0, 241, h));
  button_->setBackgroundColor(gfx::Color::clear());
  button_->setContentMode(ui::ContentMode::ScaleAspectFill);
  button_->setTitle("摇一摇");
  button_->setFont(gfx::Font::systemFont(15));
  // Title and shadow colours are set for both states, so the text looks the same while pressed and
  // only the background picture changes.
  for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted}) {
    button_->setTitleColor(gfx::Color::white(), state);
    button_->setTitleShadowColor(gfx::Color::rgba(1 / 3.0, 1 / 3.0, 1 / 3.0), state);
  }
  button_->titleLabel().setShadowOffset({0, -1});
  button_->setBackgroundImage(screen_images::stretchable("select_friend_btn_top@2x.png", 24, 24));
  button_->setBackgroundImage(screen_images::stretchable("select_friend_btn_top_pressed@2x.png", 24, 24),
                              ui::kStateHighlighted);
  button_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->bottomButtonDidPressed(*button_);
      },
      ui::kTouchUpInside);
  addSubview(button_);
}

// ---- Section header ----

ZATeamFindSectionHeaderView::ZATeamFindSectionHeaderView(const gfx::Rect& frame) : ui::View(frame) {
  double w = frame.width(), h = frame.height();
  screen_images::tileBackground(*this);
  auto bg = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, w, h));
  bg->setImage(screen_images::stretchable("alphabet_bg@2x.png", 0, 9));
  addSubview(bg);
  // A light rule on the top edge and a darker one on the bottom edge; the strip's cell draws the
  // same pair.
  line(*bg, {0, 0, w, 1}, lightLine());
  line(*bg, {0, h - 1, w, 1}, gfx::Color::hex(0xEDE8E3));
  titleLabel_ = std::make_shared<ui::Label>(gfx::Rect(8, 0, 100, h));
  titleLabel_->setBackgroundColor(gfx::Color::clear());
  titleLabel_->setFont(gfx::Font::systemFont(12));
  titleLabel_->setTextColor(gfx::Color::hex(0x333333));
  addSubview(titleLabel_);
  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(240, 0, 60, h));
  button_->setBackgroundColor(gfx::Color::clear());
  button_->setContentMode(ui::ContentMode::ScaleAspectFill);
  button_->setTitle("显示全部");
  button_->setFont(gfx::Font::systemFont(12));
  button_->setTitleColor(TaveloColor::colorWithARGB(0xFFB4A292));
  button_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->didPressButton(*this);
      },
      ui::kTouchUpInside);
  addSubview(button_);
  // Centred on the header's height but taller than it: at a height of 27 the arrow starts at y =
  // -1.5 and reaches 1.5 points past the bottom. At a width of 320 it covers x from 290 to 320, so
  // it overlaps the last 10 points of the button.
  auto arrow = std::make_shared<ui::ImageView>(gfx::Rect(w - 30, (h - 30) / 2, 30, 30));
  arrow->setImage(screen_images::image("class_btn_jiantou@2x.png"));
  addSubview(arrow);
}

void ZATeamFindSectionHeaderView::setTitle(const std::string& title) {
  // The header keeps its own copy besides the label's text, because the finder reads title() to
  // tell which section was pressed.
  title_ = title;
  titleLabel_->setText(title);
}

// ---- One group of a strip ----

ZATeamFindView::ZATeamFindView(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
  imageView_ = std::make_shared<ZACommonImageView>(gfx::Rect(0, 0, 62, 62));
  addSubview(imageView_);
  // Inside the picture, over its lower right corner.
  labelImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(35, 35, 27, 27));
  imageView_->addSubview(labelImageView_);
  auto frameView = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 62, 62));
  frameView->setImage(screen_images::stretchable("avatar_frame@2x.png", 10, 10));
  // The frame covers the whole picture and is added after it. It must not take touches, since the
  // tap handler sits on the picture beneath.
  frameView->setUserInteractionEnabled(false);
  addSubview(frameView);
  // The name starts 5 points under the picture and takes the rest of the height: for a view 80
  // high that is 80 - 62 - 5 = 13 points.
  label_ = std::make_shared<ui::Label>(gfx::Rect(0, 67, 62, frame.height() - 62 - 5));
  label_->setBackgroundColor(gfx::Color::clear());
  label_->setTextColor(gfx::Color::hex(0x666666));
  label_->setFont(gfx::Font::systemFont(12));
  label_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(label_);
}

// Logo and flag are drawn by the helpers of ZATeamListViewCell, so a change to those shows here as
// well.
void ZATeamFindView::setData(const ZEJson& group) {
  data_ = group;
  label_->setText(std::string(group.getStringForKey("name")));
  ZATeamListViewCell::showLogo(*imageView_, group);
  ZATeamListViewCell::showFlag(*labelImageView_, group.getIntForKey("flag"));
}

// ---- A row's strip ----

ZATeamFindTableViewCell::ZATeamFindTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, kIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = contentView();
  content.setBackgroundColor(gfx::Color::clear());
  line(content, {0, 0, 320, 1}, lightLine());
  line(content, {0, height() - 1, 320, 1}, gfx::Color::hex(0xEDE8E3));
  // The strip is centred in the row: (110 - 80) / 2 puts it at y = 15, ending at 95, clear of the
  // rules at both edges.
  scrollView_ = std::make_shared<ui::ScrollView>(gfx::Rect(0, (height() - 80) / 2, 320, 80));
  scrollView_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(scrollView_);
}

void ZATeamFindTableViewCell::setData(const ZEJson& groups) {
  data_ = groups;
  // Loops over a copy of the subview list, because removeFromSuperview changes the list itself
  // while the loop runs.
  for (const auto& v : std::vector<ui::ViewRef>(scrollView_->subviews())) v->removeFromSuperview();
  int count = static_cast<int>(groups.count());
  for (int i = 0; i < count; ++i) {
    // Each group takes 62 points and a gap of 8, hence the step of 70. The third one, i = 2,
    // covers x from 148 to 210.
    auto view = std::make_shared<ZATeamFindView>(gfx::Rect(8 + 70.0 * i, 0, 62, 80));
    view->imageView().setTag(i);
    // The handler keeps the position, not the group. That position stays right because data_ and
    // the views are always replaced together in this method.
    view->imageView().setTouchDelegate([this, i](ui::View&) { clicked(i); });
    scrollView_->addSubview(view);
    view->setData(groups.getJsonForIndex(i));
  }
  // The extra 8 gives the last group the same margin as the first. Four groups need 288 points and
  // fit into 320; five need 358 and make the strip scroll.
  scrollView_->setContentSize({8 + 70.0 * count, 80});
}

void ZATeamFindTableViewCell::clicked(int index) {
  // The method is public, so the index is checked against the held data before use.
  if (!delegate_ || index < 0 || index >= static_cast<int>(data_.count())) return;
  delegate_->singleTeamDidPressed(data_.getJsonForIndex(index));
}
