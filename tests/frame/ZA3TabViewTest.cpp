// The three-segment tab bar: which touch selects which segment, who is told, the
// selected look and the badges.

#include <gtest/gtest.h>

#include <array>

#include "FrameTestSupport.h"
#include "frame/ZA3TabView.h"
#include "platform/ui/Window.h"

namespace {

class ZA3TabViewTest : public frame_test::FrameTest {};

struct TabDelegate : ZA3TabDelegate {
  void tabWillChangeTo(ZA3TabView& tab, int index, int from) override {
    // Reads the current index during the call, which shows whether the bar switched before or
    // after telling its delegate.
    calls.push_back({index, from, tab.currentTabIndex()});
  }
  std::vector<std::array<int, 3>> calls;  // new, old, current index seen
};

TEST_F(ZA3TabViewTest, TouchesSelectBySegmentAndOnlyChangesAreTold) {
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 100));
  window->makeKeyAndVisible();
  auto view = std::make_shared<ZA3TabView>(gfx::Rect(0, 0, 200, 29));
  window->addSubview(view);
  TabDelegate delegate;
  view->setDelegate(&delegate);
  EXPECT_EQ(view->currentTabIndex(), 0);
  // Each touch starts inside segment 0 and is lifted at p, so the place where the finger leaves
  // decides the selection, not where it went down.
  auto endAt = [&](gfx::Point p) {
    auto touch = window->beginTouch({30, 10});
    window->endTouch(touch, p);
  };
  struct Case {
    gfx::Point end;
    int selected;
  };
  // The cases run in order on one view and build on each other. The first five hit no segment and
  // must leave 0 selected; the rest go 1, 1, 2, 0.
  const Case cases[] = {
      {{70, 10}, 0},     // border of 0 and 1
      {{139.5, 10}, 0},  // between 1 and 2
      {{210, 10}, 0},    // right end
      {{100, 30}, 0},    // below
      {{100, -1}, 0},    // above
      {{100, 10}, 1},   {{100, 29}, 1}, {{150, 0}, 2}, {{1, 5}, 0},
  };
  for (const auto& c : cases) {
    endAt(c.end);
    EXPECT_EQ(view->currentTabIndex(), c.selected) << c.end.x << "," << c.end.y;
  }
  // Nine touches make only three changes: misses and the second touch on segment 1 are not told.
  ASSERT_EQ(delegate.calls.size(), 3u);
  EXPECT_EQ(delegate.calls[0], (std::array<int, 3>{1, 0, 1}));  // the look switched first
  EXPECT_EQ(delegate.calls[1], (std::array<int, 3>{2, 1, 2}));
  EXPECT_EQ(delegate.calls[2], (std::array<int, 3>{0, 2, 0}));

  // 0 is already selected, and 3 and -1 lie outside the three segments, so none of them reaches
  // the delegate.
  for (int index : {0, 3, -1}) view->changeTabTo(index);
  EXPECT_EQ(view->currentTabIndex(), 0);
  EXPECT_EQ(delegate.calls.size(), 3u);
}

TEST_F(ZA3TabViewTest, ResettingMovesTheLookSilentlyAndBadgesFollowTheirSegment) {
  ZA3TabView view({0, 0, 197, 29});
  TabDelegate delegate;
  view.setDelegate(&delegate);
  view.resetTabTo(0);
  advance(1.1);
  view.resetTabTo(2);
  // The look changes over time, and presentationAlpha gives the value on screen at that moment, so
  // the clock first passes the end of the change.
  advance(1.1);
  EXPECT_TRUE(delegate.calls.empty());
  EXPECT_EQ(view.currentTabIndex(), 2);
  EXPECT_EQ(view.tabTitle(2).textColor(), gfx::Color::white());
  EXPECT_NE(view.tabTitle(0).textColor(), gfx::Color::white());
  EXPECT_EQ(view.tabImage(2).presentationAlpha(), 1);
  EXPECT_EQ(view.tabImage(0).presentationAlpha(), 0);
  // An index without a segment is ignored and leaves segment 2 selected.
  view.resetTabTo(5);
  EXPECT_EQ(view.currentTabIndex(), 2);

  view.setTab(1, "通知");
  view.setTab(3, "无");
  EXPECT_EQ(view.tabTitle(1).text(), "通知");
  EXPECT_EQ(view.tabTitle(1).tag(), 101);
  view.setNewNum(7, 1);
  EXPECT_FALSE(view.tabBadge(1).numLabel().isHidden());
  EXPECT_EQ(view.tabBadge(1).numLabel().text(), "7");
  // A count of zero hides the badge number instead of showing "0".
  view.setNewNum(0, 1);
  EXPECT_TRUE(view.tabBadge(1).numLabel().isHidden());
  view.setNewNum(3, 3);  // no such segment
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(view.tabBadge(i).numLabel().isHidden()) << i;
}

}  // namespace
