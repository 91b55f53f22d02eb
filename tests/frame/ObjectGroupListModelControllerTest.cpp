/*
 * Tests ObjectGroupListModelController, which shows a flat list of items as rows of several. The
 * grid layout below makes the grouping visible: a row's height tells how many items it holds, and
 * a counter tells how often rows are built. show() connects a table, a list, the host and a
 * navigation stack and loads the first page, so tests start from a settled grid. From there they
 * check paging, repair of stale row heights and the way taps travel to the navigation stack.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/ObjectGroupListModelController.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZELoadingAnimationView.h"
#include "layout/UniviewValue.h"
#include "layout/ZECell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"

namespace {

// Four items a row, 20 points per item in the row; with "title_rows" set, every
// row of items has a one-line title row before it (rows outnumber items then).
class TestGridModel2UI : public ZEModel2UI {
 public:
  // Static because the layout is named in the list entry and made from there, so tests never hold
  // the object. SetUp has to put both values back.
  static bool titleRows;
  static int rowCalls;
  base::ArrayRef groupedDataOfListData(const base::ArrayRef& list) override {
    auto rows = base::Array::make();
    // Nine items give rows of 4, 4 and 1. With titles on, an empty array goes before each of them,
    // which makes six rows. A null list gives no rows.
    for (std::size_t i = 0; list && i < list->count(); i += 4) {
      if (titleRows) rows->push(base::Array::make());
      auto row = base::Array::make();
      for (std::size_t j = i; j < std::min(list->count(), i + 4); ++j) row->push(list->at(j));
      rows->push(row);
    }
    return rows;
  }
  base::DictionaryRef itemData(const base::Value& row, ui::IndexPath, int width, bool onlyHeight) override {
    // An empty row is a title and gets 15 points; four items give 80 and a single one 20.
    double h = row.arrayValue()->empty() ? 15 : 20.0 * row.arrayValue()->count();
    if (onlyHeight) return cellInfo({static_cast<double>(width), h});
    // Counts full builds only, since height requests have returned above.
    ++rowCalls;
    base::Value first = row.arrayValue()->empty() ? base::Value() : row.arrayValue()->at(0);
    // Code 1 with the row's first item as its data, which is what brings up the profile screen in
    // the tap test; a title row carries no item.
    auto tap = base::Dictionary::make({{"touch_type", 1}, {"touch_info", first}});
    return cellInfo({static_cast<double>(width), h}, base::Array::make(), tap);
  }
};
bool TestGridModel2UI::titleRows = false;
int TestGridModel2UI::rowCalls = 0;

}  // namespace

TAVELO_REGISTER_CLASS_NAMED(TestGridModel2UI, "TestGridModel2UI");

namespace list_test {
namespace {

using base::Dictionary;
using Grid = ObjectGroupListModelController;

struct Host : ObjectListModelControllerDelegate {
  bool takesRows = false;
  // No value means the host does not take the row, and the tap then goes no further; true lets it
  // reach the dispatcher.
  std::optional<bool> selectRow(const base::Value&, ui::IndexPath) override {
    return takesRows ? std::optional<bool>(true) : std::nullopt;
  }
};

class ObjectGroupListModelControllerTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    TestGridModel2UI::titleRows = false;
    TestGridModel2UI::rowCalls = 0;
    // Replaces the default layout of setEntry() with the grid.
    setEntry("grid_list", Dictionary::make({{"model2UI", "TestGridModel2UI"}, {"center_x", 100}}));
    auto rows = base::Array::make();
    for (const char* id : {"Root", "ZAProfileViewController"})
      rows->push(Dictionary::make({{"uuid", id}, {"class", "TestRecordingScreen"}}));
    ZENavigationController::setRegistryRows(rows);
    // show() hands the stack's current widget to the list, so a screen has to be there first.
    stack_->pushWidget(nullptr, "Root", false);
  }
  void TearDown() override {
    // The list stays null in a test that never calls show(). The observer goes before the base
    // teardown runs the loop and clears the data.
    if (grid_) grid_->removeDataObserver();
    ListTest::TearDown();
  }
  Grid& show(std::int64_t id) {
    table_ = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 460));
    grid_ = Grid::create();
    grid_->setTableView(table_, kCategory, id, "grid_list");
    grid_->setDelegate(&host_);
    grid_->setContext(stack_.get());
    grid_->setCurrentController(stack_->currentWidget().get());
    grid_->displayToOffset(Grid::kNeverShown);
    // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(settle());
    return *grid_;
  }

  Host host_;
  std::shared_ptr<ZENavigationController> stack_ = makeStack();
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<Grid> grid_;
};

TEST_F(ObjectGroupListModelControllerTest, ItemsGoFourARowAndThePullRefreshesThroughTheHeader) {
  world().totals[1] = 29;  // a first page of 20, then 9
  auto& grid = show(1);
  EXPECT_EQ(grid.centerX(), 100);
  EXPECT_EQ(grid.hintColor(), 0xFF999999u);
  EXPECT_EQ(world().callCount(), 1u);
  EXPECT_FALSE(grid.refreshing());
  ASSERT_EQ(table_->numberOfRows(0), 6);  // five rows of four and the get-more row
  // The fifth row is full, 4 × 20 points; the row after it is the get-more row with a height of
  // its own.
  EXPECT_EQ(table_->rectForRow({0, 4}).height(), 80);
  EXPECT_EQ(table_->rectForRow({0, 5}).height(), 65);

  // The next page starts where the loaded items end, so the second recorded call must ask from 20.
  grid.getMoreData();
  EXPECT_TRUE(grid.getMoreCell()->loadingView()->isAnimating());
  ASSERT_TRUE(settle());
  EXPECT_EQ(world().call(1)["kBaseData_Int32_Start"], "20");
  EXPECT_FALSE(grid.getMoreCell()->loadingView()->isAnimating()) << "the spinner stops with the answer";
  ASSERT_EQ(table_->numberOfRows(0), 8);  // 29 items: the eighth row holds one, and nothing more comes
  EXPECT_EQ(table_->rectForRow({0, 7}).height(), 20);
  EXPECT_EQ(grid.groupedData()->at(7).arrayValue()->count(), 1u);

  // A refresh that finds nothing leaves no row and no empty view.
  world().totals[1] = 0;
  // The total is now 0, so this refresh has to clear the 29 items shown before, and the header
  // must return to its normal state.
  table_->dragBy({0, 200});
  EXPECT_TRUE(grid.refreshing());
  ASSERT_TRUE(settle());
  EXPECT_FALSE(grid.refreshing());
  EXPECT_EQ(table_->numberOfRows(0), 0);
  EXPECT_EQ(grid.refreshHeader()->state(), ui::PullRefreshHeaderView::kNormal);
}

TEST_F(ObjectGroupListModelControllerTest,
       AStaleRowHeightIsRepairedOnceAndRowsWithoutAnItemAreMeasuredEachTime) {
  world().totals[2] = 9;
  auto& grid = show(2);
  // Nine items are all there is, so there are three rows and no get-more row.
  ASSERT_EQ(table_->numberOfRows(0), 3);
  EXPECT_EQ(table_->rectForRow({0, 2}).height(), 20);

  // The third row gains items (its height is kept in the third list item).
  ZEJson items = ZEDataManager::sharedInstance().getZEDataForCategory(kCategory)->objectListDataForID(2);
  // Added at the end, items 10 and 11 join item 9 in the third row, whose right height becomes 3 ×
  // 20 = 60.
  for (int k = 10; k <= 11; ++k) items.insertDataAtIndex(Dictionary::make({{"id", k}}), items.count());
  // Taken as a baseline, because loading has already built rows; only the difference matters
  // below.
  int built = TestGridModel2UI::rowCalls;
  grid.displayViews();
  EXPECT_EQ(table_->rectForRow({0, 2}).height(), 20);  // from the stale cache
  // The repair happens in the main loop, not inside displayViews(), so the old height is visible
  // until here.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(table_->rectForRow({0, 2}).height(), 60);
  EXPECT_EQ(TestGridModel2UI::rowCalls - built, 3 + 1);  // the whole table, then the repaired row once

  // Title rows outnumber the items: every row gets a height and none reloads again and again.
  TestGridModel2UI::titleRows = true;
  grid.displayViews();
  base::RunLoop::main().runUntilIdle();
  // Eleven items give three rows of items and three title rows. Titles sit at the even indexes, so
  // row 4 is one of them and measures 15.
  ASSERT_EQ(table_->numberOfRows(0), 6);
  EXPECT_EQ(table_->rectForRow({0, 4}).height(), 15);
  built = TestGridModel2UI::rowCalls;
  // Another idle run must build nothing; a row whose height never counts as repaired would raise
  // the counter here.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(TestGridModel2UI::rowCalls, built);
}

TEST_F(ObjectGroupListModelControllerTest, RowTapsReachTheDispatcherOnlyThroughAHostThatTakesThem) {
  // Five items give two rows, so there is a second row for the element tap below.
  world().totals[3] = 5;
  auto& grid = show(3);
  // The host returns no value at first, so the root screen must still be on top after the clock
  // has moved on.
  grid.didSelectRow(*table_, {0, 0});
  advance(0.3);
  EXPECT_EQ(stack_->currentWidget()->uuid(), "Root");
  host_.takesRows = true;
  grid.didSelectRow(*table_, {0, 0});
  advance(0.3);
  EXPECT_EQ(stack_->currentWidget()->uuid(), "ZAProfileViewController");

  // Element taps go to the dispatcher without asking about rows.
  stack_->popWidget(stack_->currentWidget().get(), false);
  host_.takesRows = false;
  auto cell = std::dynamic_pointer_cast<ZECell>(table_->cellForRow({0, 1}));
  // The same host setting that held back the row tap must not hold back a tap on an element.
  grid.touchUpUniview(cell->uniview(), cell->uniview().univiewInfo(), {});
  advance(0.3);
  EXPECT_EQ(stack_->currentWidget()->uuid(), "ZAProfileViewController");
}

}  // namespace
}  // namespace list_test
