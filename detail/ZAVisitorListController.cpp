/*
 * Shows a strip of small avatars, eight to a row, that opens and closes by changing its own
 * height. A refresh counts the visitors, sets the closed height and builds the cells of all rows
 * at once; rows past the first stay out of sight because the strip clips to its bounds. The counts
 * kept from that refresh decide how far the strip can open, and the selected state of the handle
 * button records whether it is open. Avatar taps and height changes go to the delegate when there
 * is one.
 */
#include "detail/ZAVisitorListController.h"

#include <algorithm>

#include "feed/FeedElements.h"
#include "feed/ZAHeaderIconView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

const gfx::Image& image(const char* name) { return FeedElements::bundleImage(name); }

}  // namespace

// ---- One avatar ----

ZAActionHeaderIconView::ZAActionHeaderIconView(const gfx::Rect& frame) : ui::View(frame) {
  headerIconView_ = std::make_shared<ZAHeaderIconView>();
  headerIconView_->setIconTypeFrameOriginAnchor(3, {0, 0});
  // A bare cell ignores touches; fillVisitorViewsWithData turns them on once it has set a tag and
  // a touch delegate.
  headerIconView_->setTouchEnable(false);
  addSubview(headerIconView_);
  badge_ = std::make_shared<ui::ImageView>(gfx::Rect{15, 15, 20, 20});
  addSubview(badge_);
}

void ZAActionHeaderIconView::setHeaderUrl(const std::string& url, int actionType) {
  headerIconView_->setImageWithURL(base::Value(url), 0);
  // An empty image clears the badge, so a cell given a new action type does not keep an old like
  // badge.
  badge_->setImage(actionType == kLike ? image("dynamicfinal_praise_visit@2x.png") : gfx::Image());
}

// ---- The strip ----

ZAVisitorListController::ZAVisitorListController(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
  // Closing depends on this clipping: cells of rows two to four stay in the container and are only
  // cut off by the smaller height.
  setClipsToBounds(true);
  auto rule = std::make_shared<ui::View>(gfx::Rect{8, 0, 304, 1});
  rule->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  addSubview(rule);
  auto light = std::make_shared<ui::View>(gfx::Rect{8, 1, 304, 1});
  light->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.5));
  addSubview(light);

  visitorsContainer_ = std::make_shared<ui::View>(gfx::Rect{6, kContainerTop, 320, 0});
  visitorsContainer_->setBackgroundColor(gfx::Color::clear());
  // The container starts with no height and follows the strip's height through this mask.
  visitorsContainer_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(visitorsContainer_);

  handleButton_ = ui::Button::withType(ui::ButtonType::Custom);
  handleButton_->setFrame({285, 8, 27, 27});
  handleButton_->setBackgroundImage(image("dynamicfinal_visit_open@2x.png"));
  handleButton_->setBackgroundImage(image("dynamicfinal_visit_close@2x.png"), ui::kStateSelected);
  handleButton_->addTarget(
      this, [this](ui::Control&) { openOrCloseBtnClicked(); }, ui::kTouchUpInside);
  addSubview(handleButton_);

  countTextLabel_ = std::make_shared<ui::Label>(gfx::Rect{0, 4, 27, 12});
  countTextLabel_->setFont(gfx::Font::systemFont(10));
  countTextLabel_->setTextColor(gfx::Color::hex(0xB4B4B4));
  countTextLabel_->setTextAlignment(ui::TextAlignment::Center);
  countTextLabel_->setBackgroundColor(gfx::Color::clear());
  handleButton_->addSubview(countTextLabel_);
}

ZAVisitorListController::~ZAVisitorListController() = default;

gfx::Size ZAVisitorListController::refreshVisitorWithData(const base::Value& visitors) {
  int count = visitors.isArray() ? static_cast<int>(visitors.arrayValue()->count()) : 0;
  visitorCount_ = std::min(count, kMaxVisitors);
  // Rounds up to whole rows: 8 visitors give (8 + 7) / 8 = 1, 9 give 2 and none give 0.
  totalRows_ = (visitorCount_ + kPerRow - 1) / kPerRow;
  double height = visitorCount_ > 0 ? kContainerTop + kPitch : 0;
  // The origin goes back to 0, 0 here, so a caller that places the strip elsewhere has to position
  // it after this call.
  setFrame({0, 0, 320, height});
  // Old cells go first because the fill only adds cells.
  removeAllVisitorsCellView();
  fillVisitorViewsWithData(visitors);
  return {320, height};
}

void ZAVisitorListController::removeAllVisitorsCellView() {
  // Walks a copy, since each removal changes the container's own list of subviews.
  auto cells = visitorsContainer_->subviews();
  for (const auto& cell : cells) cell->removeFromSuperview();
}

void ZAVisitorListController::fillVisitorViewsWithData(const base::Value& visitors) {
  // Relies on visitorCount_ from the last refresh; the loop also checks the list's own length, so
  // a shorter list is not read past its end.
  if (visitorCount_ < 1 || !visitors.isArray()) return;
  const auto& list = *visitors.arrayValue();
  for (int i = 0; i < visitorCount_ && i < static_cast<int>(list.count()); ++i) {
    const base::Value& visitor = list[i];
    // Column and row come from the index: visitor 10 is in column 2 of row 1, at x = 70 and y =
    // 35.
    auto cell = std::make_shared<ZAActionHeaderIconView>(gfx::Rect{
        static_cast<double>(i % kPerRow * kPitch), static_cast<double>(i / kPerRow * kPitch), 31, 31});
    std::string type, url;
    if (visitor.isDictionary()) {
      const auto& v = *visitor.dictionaryValue();
      if (v.get("type").isString()) type = v.get("type").stringValue();
      if (v.get("url").isString()) url = v.get("url").stringValue();
    }
    // A missing or unknown type becomes -1, which shows no badge; a comment shows none either.
    int action = type == "like"      ? ZAActionHeaderIconView::kLike
                 : type == "comment" ? ZAActionHeaderIconView::kComment
                                     : -1;
    cell->setHeaderUrl(url, action);
    cell->setTag(kTagBase + i);
    auto& avatar = *cell->headerIconView();
    // The avatar carries the same tag as its cell, because the avatar is the view that gets the
    // touch and reaches the delegate.
    avatar.setTag(kTagBase + i);
    avatar.setTouchEnable(true);
    avatar.setParam(visitor);
    avatar.setTouchDelegate([this](ui::View& sender) { headerClick(sender); });
    visitorsContainer_->addSubview(cell);
  }
}

void ZAVisitorListController::setVisitorTotalCount(int count) {
  // Up to 8 people fit in one row, so there is nothing to open: the button becomes a plain number
  // that takes no taps. The count is the caller's total and is separate from visitorCount_, which
  // stops at 32.
  if (count < 9) {
    handleButton_->setBackgroundImage(image("profile_number_visitors_bg@2x.png"));
    handleButton_->setUserInteractionEnabled(false);
    countTextLabel_->setFont(gfx::Font::systemFont(11));
    countTextLabel_->setFrame({0, 0, 27, 27});
    countTextLabel_->setText(std::to_string(count));
    return;
  }
  handleButton_->setBackgroundImage(image("dynamicfinal_visit_open@2x.png"));
  handleButton_->setUserInteractionEnabled(true);
  countTextLabel_->setFont(gfx::Font::systemFont(10));
  countTextLabel_->setFrame({0, 4, 27, 12});
  // 99 is still written out; 100 and above read "99+".
  countTextLabel_->setText(count < 100 ? std::to_string(count) : "99+");
}

// Keeps the current origin and animates only to the new size. The delegate gets the target height
// directly, so it can move its own layout along with the animation.
void ZAVisitorListController::resizeTo(double height) {
  gfx::Rect target{frame().x(), frame().y(), 320, height};
  ui::Animation::animate(0.3, [this, target] { setFrame(target); });
  if (delegate_) delegate_->visitorListPannelWillChangeSizeTo(*this, {320, height});
}

void ZAVisitorListController::openOrCloseBtnClicked() {
  if (handleButton_->isSelected()) {
    resizeTo(kContainerTop + kPitch);
    handleButton_->setSelected(false);
    return;
  }
  // With one row or none the strip stays closed and the button unselected.
  if (totalRows_ < 2) return;
  // Three rows open to 7 + 3 * 35 = 112.
  resizeTo(kContainerTop + totalRows_ * kPitch);
  handleButton_->setSelected(true);
}

void ZAVisitorListController::headerClick(ui::View& avatar) {
  if (delegate_) delegate_->headerIconClicked(avatar);
}
