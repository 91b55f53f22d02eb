#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "frame/ZECustomTableView.h"
#include "layout/Uniview.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Window.h"

namespace frame_test {
namespace {

// Rows of fixed heights per section; every cell made, asked for and revoked is noted.
struct Rows : CustomTableViewDataSource {
  std::vector<std::vector<int>> heights;
  int made = 0, asked = 0;
  std::vector<std::string> events;
  int numberOfSectionsInTableView(ZECustomTableView&) override { return static_cast<int>(heights.size()); }
  int numberOfRowsInSection(ZECustomTableView&, int s) override {
    return static_cast<int>(heights[s].size());
  }
  double heightForRowAtIndexPath(ZECustomTableView&, ui::IndexPath p) override {
    return heights[p.section][p.row] + 0.7;  // heights are whole points
  }
  CustomTableViewCellRef cellForRowAtIndexPath(ZECustomTableView& table, ui::IndexPath) override {
    ++asked;
    if (auto cell = table.dequeueReusableCellWithIdentifier("row")) return cell;
    ++made;
    auto cell = std::make_shared<ZECustomCell>("row");
    cell->setSupportHighLighted(true);
    return cell;
  }
  void cellRevoked(ZECustomTableView&, const CustomTableViewCellRef&, ui::IndexPath p) override {
    events.push_back("revoked " + std::to_string(p.row));
  }
  void selectionStatus(ZECustomTableView&, bool on, std::optional<ui::IndexPath> p) override {
    events.push_back(std::string(on ? "pressed " : "released ") + (p ? std::to_string(p->row) : "-"));
  }
  void didSelectRowAtIndexPath(ZECustomTableView&, std::optional<ui::IndexPath> p) override {
    events.push_back("selected " + (p ? std::to_string(p->row) : "-"));
  }
};

class ZECustomTableViewTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    table_->setDataSource(&rows_);
  }
  void TearDown() override {
    table_->setDataSource(nullptr);
    FrameTest::TearDown();
  }
  std::vector<int> placed() {
    std::vector<int> out;
    for (auto p : table_->visibleIndexPath()) out.push_back(p.section * 100 + p.row);
    std::sort(out.begin(), out.end());
    return out;
  }

  Rows rows_;
  std::shared_ptr<ZECustomTableView> table_ = std::make_shared<ZECustomTableView>(gfx::Rect(0, 0, 320, 100));
};

TEST_F(ZECustomTableViewTest, OnlyRowsInTheBandArePlacedAndALeavingCellServesTheEnteringRow) {
  rows_.heights = {std::vector<int>(10, 50)};
  table_->reloadData();
  EXPECT_TRUE(placed().empty()) << "a reload waits for the next turn";
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(table_->contentSize(), (gfx::Size{320, 500}));

  // A row whose bottom touches the band's top is in it; one that starts at its bottom is not.
  table_->setContentOffset({0, 100});
  EXPECT_EQ(placed(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 2})->frame(), gfx::Rect(0, 100, 320, 50));

  table_->setContentOffset({0, 25});
  base::RunLoop::current().runUntilIdle();
  rows_.events.clear();
  int made = rows_.made;
  auto leaving = table_->cellForRowAtIndexPath({0, 0});
  table_->setContentOffset({0, 75});
  EXPECT_EQ(placed(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(rows_.events, std::vector<std::string>{"revoked 0"});
  EXPECT_EQ(rows_.made, made);
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 3}), leaving);
  EXPECT_EQ(table_->indexPathForCell(*leaving), (ui::IndexPath{0, 3}));
}

TEST_F(ZECustomTableViewTest, SectionsFollowOneAnotherAndReloadsRebuildWithFreshCells) {
  rows_.heights = {{30, 30, 30}, {40, 40, 40}};
  table_->setTableHeaderView(std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 20)));
  table_->reloadDataNow();
  EXPECT_EQ(table_->numberOfSectionsInColumn(), 2);
  EXPECT_EQ(table_->numberOfRowsInColumn(0, 1), 3);
  EXPECT_EQ(table_->numberOfRowsInColumn(0, 2), 0);
  EXPECT_EQ(table_->rectForRowAtIndexPath({1, 0}), gfx::Rect(0, 20 + 90, 320, 40));
  table_->setContentOffset({0, 100});
  EXPECT_EQ(table_->cellForRowAtIndexPath({1, 0})->frame().y(), 20 + 90);
  EXPECT_EQ(table_->contentSize().height, 20 + 90 + 120);

  // Two reloads in one turn rebuild twice, and each asks for every shown row again.
  int asked = rows_.asked;
  table_->reloadData();
  table_->reloadData();
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(rows_.asked - asked, 2 * static_cast<int>(placed().size()));
}

TEST_F(ZECustomTableViewTest, HeightChangesScrollOnlyAsAskedAndStayInsideTheContent) {
  rows_.heights = {{50, 50, 50}};
  table_->reloadDataNow();
  table_->setContentOffset({0, 50});
  // The last row of a short list, centred: never above the top nor past the end.
  table_->relaodHeightAtIndexPath(ui::IndexPath{0, 2}, 80, 1);
  EXPECT_EQ(table_->contentSize().height, 180);
  EXPECT_GE(table_->contentOffset().y, 0);
  EXPECT_LE(table_->contentOffset().y, 180 - 100);
  double before = table_->contentOffset().y;
  table_->relaodHeightAtIndexPath(ui::IndexPath{0, 2}, 80, 1);  // the same height: nothing
  EXPECT_EQ(table_->contentOffset().y, before);
  advance(0.1);

  // Type 0 brings a row whose top is above the view into it.
  rows_.heights = {std::vector<int>(10, 50)};
  table_->reloadDataNow();
  table_->setContentOffset({0, 130});
  table_->relaodHeightAtIndexPath(ui::IndexPath{0, 2}, 60, 0);
  EXPECT_EQ(table_->contentOffset().y, 100);
  advance(0.1);
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 3})->frame().y(), 160);

  // Without scrolling: placed rows and the content move, the offset stays.
  table_->setHeightForIndexPath({0, 2}, 40);
  EXPECT_EQ(table_->contentOffset().y, 100);
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 3})->frame().y(), 140);
  EXPECT_EQ(table_->contentSize().height, 490);
}

TEST_F(ZECustomTableViewTest, ATapSelectsAMovedTouchDoesNotAndThePoolWaitsForTheFinger) {
  rows_.heights = {std::vector<int>(10, 50)};
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 100));
  window->setHidden(false);
  window->addSubview(table_);
  table_->reloadDataNow();

  window->tap({100, 60});
  EXPECT_EQ(rows_.events, (std::vector<std::string>{"pressed 1", "released 1", "selected 1"}));

  rows_.events.clear();
  auto touch = window->beginTouch({100, 20});
  auto cell = std::dynamic_pointer_cast<ZECustomCell>(table_->cellForRowAtIndexPath({0, 0}));
  EXPECT_TRUE(cell->uniview().highLigthed());
  window->moveTouch(touch, {100, 40});
  EXPECT_FALSE(cell->uniview().highLigthed());
  // Pulled down past the top (120 points of finger at half speed), row 1 leaves and
  // nothing enters: while the finger is down its cell stays in the pool.
  window->moveTouch(touch, {100, 140});
  EXPECT_EQ(table_->contentOffset().y, -60);
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(table_->reusePoolCount(), 1u);
  window->endTouch(touch);
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(table_->reusePoolCount(), 0u);
  EXPECT_EQ(rows_.events, (std::vector<std::string>{"pressed 0", "revoked 1"}));
  advance(0.3);
  window->removeFromSuperview();
}

}  // namespace
}  // namespace frame_test
