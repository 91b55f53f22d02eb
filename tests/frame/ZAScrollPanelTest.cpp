/*
 * Checks how a scroll panel lays out its items on pages, how it removes one, and how the page dots
 * follow. Items serves as both data source and delegate: a test changes its fields, has the panel
 * lay out again and then reads frames, content width and dots. The last test drives a dot view by
 * itself, without a panel.
 */
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "frame/ZAScrollPanel.h"

namespace frame_test {
namespace {

struct Items : ZAScrollPanelDataSource, ZAScrollPanelDelegate {
  int count = 0;
  bool allowFrame = true;
  int numberOfItemInScrollPanel(ZAScrollPanel&) override { return count; }
  ui::ViewRef scrollPanelViewOfIndex(ZAScrollPanel&, int) override { return std::make_shared<ui::View>(); }
  bool scrollPanelShouldChangeFrame(ZAScrollPanel&, const gfx::Rect&, bool) override { return allowFrame; }
};

class ZAScrollPanelTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    panel_->setDataSource(&items_);
    panel_->setDelegate(&items_);
  }
  // Declared before panel_, so it is destroyed after it; the panel is handed a bare pointer to it
  // twice.
  Items items_;
  std::shared_ptr<ZAScrollPanel> panel_ = std::make_shared<ZAScrollPanel>(gfx::Rect(10, 20, 252, 100));
};

TEST_F(ZAScrollPanelTest, ItemsFillRowsAndPagesAndThePanelTakesTheirHeight) {
  // An item is 63 by 82, so the 252 wide panel takes 4 in a row and two rows, 8 items, to a page.
  // Eight items give 2 × 82 = 164 and no dots; the ninth opens a second page, 2 × 252 = 504, and
  // the dots add 18, giving 182.
  struct Case {
    int items;
    bool lastView;
    double height;
    bool dots;
    double contentWidth;
  } cases[] = {
      {0, false, -0.0, false, 0},  // 2 × padding - margin with zero padding and margin
      {8, false, 164, false, 252}, {9, false, 182, true, 504},
      {7, true, 164, false, 252},  {8, true, 182, true, 504},
  };
  for (const auto& c : cases) {
    items_.count = c.items;
    // Setting the last view also makes the panel lay out again, which is why no reloadData()
    // follows the new count.
    panel_->setLastOprationView(c.lastView ? std::make_shared<ui::View>() : nullptr);
    EXPECT_EQ(panel_->frame().height(), c.height) << c.items;
    EXPECT_EQ(panel_->frame().origin, (gfx::Point{10, 20}));
    EXPECT_EQ(panel_->pageIndicator().isHidden(), !c.dots) << c.items;
    EXPECT_EQ(panel_->scrollContainer().contentSize().width, c.contentWidth) << c.items;
  }
  // With a last view, n items lay out n + 1, the last view at index n.
  ui::View* last = panel_->itemViewAtIndex(8);
  EXPECT_EQ(last, panel_->lastOprationView().get());
  EXPECT_EQ(last->tag(), 1008);
  EXPECT_EQ(last->frame(), gfx::Rect(252, 0, 63, 82));  // the second page's first place
  EXPECT_EQ(panel_->indexOfItemView(last), 8u);
  ui::View stranger;
  EXPECT_EQ(panel_->indexOfItemView(&stranger), ZAScrollPanel::kNotFound);

  // A delegate that refuses the frame keeps it; the items are laid out all the same.
  items_.allowFrame = false;
  items_.count = 2;
  panel_->setLastOprationView(nullptr);
  EXPECT_EQ(panel_->frame().height(), 182);
  EXPECT_NE(panel_->itemViewAtIndex(1), nullptr);
}

TEST_F(ZAScrollPanelTest, RemovingAnItemMovesTheLaterOnesUpAndThePageFollowsTheMiddle) {
  items_.count = 10;
  panel_->reloadData();
  ui::View* third = panel_->itemViewAtIndex(3);
  gfx::Rect place = panel_->itemViewAtIndex(2)->frame();
  std::vector<bool> done;
  // items_.count stays 10: the panel drops the view by itself, and the same view object turning up
  // at index 2 shows that it was moved, not made anew.
  panel_->removeItemAtIndex(2, true, [&](bool finished) { done.push_back(finished); });
  advance(0.3);
  advance(0.3);
  EXPECT_EQ(done, std::vector<bool>{true});
  EXPECT_EQ(panel_->itemViewAtIndex(2), third);
  EXPECT_EQ(third->frame(), place);
  EXPECT_EQ(panel_->itemViewAtIndex(9), nullptr);
  // The last index moves nothing and still completes.
  panel_->removeItemAtIndex(8, false, [&](bool finished) { done.push_back(finished); });
  EXPECT_EQ(done.size(), 2u);

  auto& scroll = panel_->scrollContainer();
  scroll.setContentOffset({0, 0});
  panel_->scrollViewDidEndDecelerating(scroll);
  EXPECT_EQ(panel_->pageIndicator().currentPageIndex(), 0);
  // The page is the one under the middle of the view: (126 + 126) / 252 = 1, right at the border.
  scroll.setContentOffset({126, 0});
  panel_->scrollViewDidEndDecelerating(scroll);
  EXPECT_EQ(panel_->pageIndicator().currentPageIndex(), 1);
}

TEST(ZEPageIndicatorViewTest, PastTenPagesTheLastTwoDotsStandForTheMiddleAndTheEnd) {
  ZEPageIndicatorView dots({0, 0, 200, 18}, 12);
  EXPECT_EQ(dots.dotCount(), 10);
  dots.changePageTo(10);
  EXPECT_TRUE(dots.dotIsLit(8));
  EXPECT_FALSE(dots.dotIsLit(9));
  dots.changePageTo(11);
  EXPECT_TRUE(dots.dotIsLit(9));
  dots.changePageTo(12);  // past the count: nothing changes
  EXPECT_EQ(dots.currentPageIndex(), 11);
  dots.setTotalPageSize(3);
  EXPECT_EQ(dots.currentPageIndex(), 0);
  // Three dots of 6 and two gaps of 2, centred in 200: (200 - 18 - 4) / 2 = 89.
  EXPECT_DOUBLE_EQ(dots.leftPadding(), (200 - 3 * 6 - 2 * 2) / 2.0);
}

}  // namespace
}  // namespace frame_test
