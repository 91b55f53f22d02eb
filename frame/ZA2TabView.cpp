/*
 * Shows two titles side by side and turns a touch that ends in one half into a tab change.
 * touchesEnded finds the half, changeTabTo ignores the tab already selected, resetTabTo stores the
 * new index and recolours the titles, and the delegate hears of it last. By then currentTabIndex()
 * already answers the new tab.
 */
#include "frame/ZA2TabView.h"

#include "core/TaveloColor.h"
#include "frame/UIImage_Category.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Touch.h"

ZA2TabView::ZA2TabView(const gfx::Rect& frame) : ui::ImageView(gfx::Rect(frame.origin, {kWidth, kHeight})) {
  setUserInteractionEnabled(true);
  setBackgroundColor(gfx::Color::clear());
  tabImage0_ = std::make_shared<ui::ImageView>(UIImage_Category::imageNamed("btn_top_left_pressed@2x.png"));
  tabImage0_->setFrame({0, 0, 99, 44});
  tabImage1_ = std::make_shared<ui::ImageView>(UIImage_Category::imageNamed("btn_top_right_pressed@2x.png"));
  tabImage1_->setFrame({99, 0, 99, 44});
  // The pressed backgrounds never show: every state leaves them transparent.
  tabImage0_->setAlpha(0);
  tabImage1_->setAlpha(0);
  // The pictures go in before the titles, so that the titles lie on top.
  addSubview(tabImage0_);
  addSubview(tabImage1_);
  tabTitle0_ = allocTabTitleLabel({0, 0, 99, 44});
  tabTitle0_->setTag(kTitleTag0);
  // Starts one point inside the first half and still ends at the right edge: 98 + 100 = 198.
  tabTitle1_ = allocTabTitleLabel({98, 0, 100, 44});
  tabTitle1_->setTag(kTitleTag1);
  addSubview(tabTitle0_);
  addSubview(tabTitle1_);
}

std::shared_ptr<ui::Label> ZA2TabView::allocTabTitleLabel(const gfx::Rect& frame) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(gfx::Font::boldSystemFont(16));
  label->setTextColor(TaveloColor::colorWithARGB(0xFFFFFFFF));
  label->setBackgroundColor(gfx::Color::clear());
  label->setUserInteractionEnabled(false);
  label->setAlpha(1);
  return label;
}

void ZA2TabView::setFrame(const gfx::Rect& frame) {
  ui::ImageView::setFrame({frame.origin, {kWidth, kHeight}});
}

void ZA2TabView::setTab(int index, const std::string& titleText) {
  // The check is needed because tabTitle() and tabImage() take every index other than 0 as the
  // second tab.
  if (index != 0 && index != 1) return;
  tabTitle(index).setText(titleText);
}

void ZA2TabView::resetTabTo(int index) {
  if (index != 0 && index != 1) return;
  currentTabIndex_ = index;
  tabImage0_->setAlpha(0);
  tabImage1_->setAlpha(0);
  gfx::Color unselected = gfx::Color::rgba(221 / 255.0, 161 / 255.0, 166 / 255.0, 1);
  // Both titles go back to the unselected colour first, so the animation to white starts from it
  // even when the tab was already selected.
  tabTitle0_->setTextColor(unselected);
  tabTitle1_->setTextColor(unselected);
  setTextColor(tabTitle(index));
  setImageViewAlpha(tabImage(index));
}

void ZA2TabView::setTextColor(ui::Label& label) {
  ui::Animation::animate(1.0, [&label] { label.setTextColor(gfx::Color::white()); });
}

void ZA2TabView::setImageViewAlpha(ui::ImageView& view) {
  ui::Animation::animate(0.5, [&view] { view.setAlpha(0); });
}

void ZA2TabView::changeTabTo(int index) {
  if ((index != 0 && index != 1) || index == currentTabIndex_) return;
  // Read before resetTabTo overwrites it, so that the delegate learns which tab was left.
  int from = currentTabIndex_;
  resetTabTo(index);
  if (delegate_) delegate_->tabWillChangeTo(*this, index, from);
}

void ZA2TabView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  gfx::Point p = (*touches.begin())->locationInView(this);
  if (p.y < 0 || p.y > kHeight) return;
  int tab = -1;
  // The bounds are strict: x = 98.5 gives tab 0 and 99.5 gives tab 1, while 0, 99 and 198 select
  // nothing.
  if (p.x > 0 && p.x < 99) tab = 0;
  if (p.x > 99 && p.x < kWidth) tab = 1;
  if (tab >= 0 && tab != currentTabIndex_) changeTabTo(tab);
}
