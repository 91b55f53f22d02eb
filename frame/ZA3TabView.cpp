/*
 * Shows three titles with number badges over pressed-state pictures and turns a touch into a tab
 * change. touchesEnded asks segmentAt for the segment, changeTabTo passes a new index to
 * resetTabTo, and then the delegate is told. One table gives the pictures and frames of all
 * segments, and its order is the tab index used for the view arrays.
 */
#include "frame/ZA3TabView.h"

#include "frame/UIImage_Category.h"
#include "frame/ZA2TabView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Touch.h"

namespace {

// One tab's picture, the left cap that stays unstretched, and the frames of picture, title and
// badge in the tab view's coordinates.
struct Segment {
  const char* pressedImage;
  double leftCap;
  gfx::Rect image, title, badge;
};

// The badges start at y = -3, so they stand out 3 points above the bar.
const Segment kSegments[ZA3TabView::kTabCount] = {
    {"news_btn_top_left_pressed@2x.png", 14, {0, 0, 70, 29}, {0, 0, 70, 29}, {46, -3, 25, 15}},
    {"news_btn_top_middle_pressed@2x.png", 10, {70, 0, 70, 29}, {69, 0, 71, 29}, {115, -3, 25, 15}},
    {"news_btn_top_right_pressed@2x.png", 6, {140, 0, 70, 29}, {139, 0, 70, 29}, {186, -3, 25, 15}},
};

constexpr gfx::Color kUnselectedTitle = gfx::Color::rgba(221 / 255.0, 161 / 255.0, 166 / 255.0, 1);

// Guards the array accesses: an index outside the table must not reach tabTitle() or tabImage().
bool isTab(int index) { return index >= 0 && index < ZA3TabView::kTabCount; }

}  // namespace

ZA3TabView::ZA3TabView(const gfx::Rect& frame) : ui::ImageView(frame) {
  setUserInteractionEnabled(true);
  setBackgroundColor(gfx::Color::clear());
  // Pictures, titles and badges are added in separate loops so that each layer lies wholly above
  // the one before. Neighbours overlap: the first badge reaches x = 71, while the second title
  // begins at 69.
  for (int i = 0; i < kTabCount; ++i) {
    const Segment& s = kSegments[i];
    auto& image = images_[static_cast<std::size_t>(i)];
    image = std::make_shared<ui::ImageView>(
        UIImage_Category::imageNamed(s.pressedImage).stretchable(s.leftCap, 0));
    image->setFrame(s.image);
    image->setAlpha(0);
    addSubview(image);
  }
  for (int i = 0; i < kTabCount; ++i) {
    auto& title = titles_[static_cast<std::size_t>(i)];
    title = ZA2TabView::allocTabTitleLabel(kSegments[i].title);
    title->setTag(kTitleTag0 + i);
    addSubview(title);
  }
  for (int i = 0; i < kTabCount; ++i) {
    auto& badge = badges_[static_cast<std::size_t>(i)];
    badge = std::make_shared<ZAMsgTabNewTagView>(kSegments[i].badge);
    badge->setAlignType(1);
    addSubview(badge);
  }
}

void ZA3TabView::setTab(int index, const std::string& titleText) {
  if (isTab(index)) tabTitle(index).setText(titleText);
}

void ZA3TabView::setNewNum(unsigned count, unsigned tabIndex) {
  // Compared as unsigned, so a huge value is refused before the cast to int could make it
  // negative.
  if (tabIndex < static_cast<unsigned>(kTabCount)) tabBadge(static_cast<int>(tabIndex)).setNum(count);
}

void ZA3TabView::resetTabTo(int index) {
  if (!isTab(index)) return;
  currentTabIndex_ = index;
  // Every tab is cleared first, so only the selected picture fades in and only its title turns
  // white.
  for (int i = 0; i < kTabCount; ++i) {
    tabImage(i).setAlpha(0);
    tabTitle(i).setTextColor(kUnselectedTitle);
  }
  ZA2TabView::setTextColor(tabTitle(index));
  setImageViewAlpha(tabImage(index));
}

void ZA3TabView::setImageViewAlpha(ui::ImageView& view) {
  ui::Animation::animate(0.5, [&view] { view.setAlpha(1.0); });
}

void ZA3TabView::changeTabTo(int index) {
  if (!isTab(index) || index == currentTabIndex_) return;
  int from = currentTabIndex_;
  resetTabTo(index);
  if (delegate_) delegate_->tabWillChangeTo(*this, index, from);
  currentTabIndex_ = index;
}

int ZA3TabView::segmentAt(gfx::Point p) {
  // Both edges in y count as inside, but those in x do not: 70 belongs to no segment, and neither
  // does anything from 139 to 140. So 138 gives 1, 139.5 gives -1 and 141 gives 2.
  if (p.y < 0 || p.y > kHeight) return -1;
  if (p.x > 0 && p.x < 70) return 0;
  if (p.x > 70 && p.x < 139) return 1;
  if (p.x > 140 && p.x < 210) return 2;
  return -1;
}

void ZA3TabView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  int tab = segmentAt((*touches.begin())->locationInView(this));
  if (tab >= 0 && tab != currentTabIndex_) changeTabTo(tab);
}
