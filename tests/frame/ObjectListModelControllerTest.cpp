/*
 * Exercises ObjectListModelController by binding it to a table, showing it, and reading back rows,
 * heights, offsets and the requests that reached the test world. A typical test sets
 * world().totals for a data id, calls bind(), starts the first load with
 * displayToOffset(kNeverShown), and waits in settle() before it asserts. Closing the world's gate
 * holds an answer back so that the state during a load can be checked. Settings such as
 * hide_refresh_view belong to the entry stored under the list id and are written before the list
 * is bound. TapListTest adds a screen stack for following a row tap.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZELoadingAnimationView.h"
#include "layout/Uniview.h"
#include "layout/ZECell.h"
#include "layout/ZEFooterCell.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace list_test {
namespace {

using base::Dictionary;
using base::Value;
using List = ObjectListModelController;

// Records what the list reports and answers with whatever the test stored. A tap is kept as
// "row:info", where the row is the item's index and not the table row: a tap on table row 7 below
// an ad is noted as "6:...".
struct Host : ObjectListModelControllerDelegate {
  std::vector<std::string> rowTaps;
  // Three answers are possible: empty, false, which stops the tap, and true, which lets it go on
  // to the dispatcher.
  std::optional<bool> rowAnswer;
  std::vector<bool> loadingCalls;
  std::optional<bool> selectRow(const Value& info, ui::IndexPath p) override {
    rowTaps.push_back(std::to_string(p.row) + ":" + info.description());
    return rowAnswer;
  }
  void setLoadingAnimation(bool on) override { loadingCalls.push_back(on); }
};

class ObjectListModelControllerTest : public ListTest {
 protected:
  // Observers go first, while the lists still exist and the base fixture is still up, so that a
  // late data notice finds no list of a finished test.
  void TearDown() override {
    for (auto& list : lists_) list->removeDataObserver();
    lists_.clear();
    ListTest::TearDown();
  }
  // Wires a list without requesting anything; the first load waits for displayToOffset. If the
  // id's data is already loaded, its rows are measured during binding, which the height test
  // relies on. The width matters because it becomes part of the key under which heights are
  // cached.
  std::shared_ptr<List> bind(std::int64_t id, const std::string& listId = "test_list", double width = 320) {
    auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, width, 460));
    tables_.push_back(table);
    auto list = List::create();
    list->setTableView(table, kCategory, id, listId);
    list->setContext(stack_.get());
    list->setDelegate(&host_);
    lists_.push_back(list);
    return list;
  }
  // Gives access to the stored items themselves, so a value written through the result is what the
  // list reads next.
  ZEJson items(std::int64_t id) {
    return ZEDataManager::sharedInstance().getZEDataForCategory(kCategory)->objectListDataForID(id);
  }
  // Reads only the first element of the row. A cell of another type, or one without elements,
  // gives an empty string, so a wrong cell shows up as a failed comparison and not as a crash.
  static std::string textOf(const ui::TableViewCellRef& cell) {
    auto* row = dynamic_cast<ZECell*>(cell.get());
    if (!row || !row->uniview().elements() || row->uniview().elements()->empty()) return "";
    return row->uniview().elements()->at(0).dictionaryValue()->get("text").stringValue();
  }

  // The lists get plain pointers to host_ and stack_. Members are destroyed in reverse order, so
  // both are declared before lists_ in order to outlive it.
  Host host_;
  std::shared_ptr<ZENavigationController> stack_ = makeStack();
  std::vector<std::shared_ptr<ui::TableView>> tables_;
  std::vector<std::shared_ptr<List>> lists_;
};

TEST_F(ObjectListModelControllerTest, FirstDisplayPullsThroughTheHeaderAndPagesToTheEnd) {
  // 45 items make pages of 20, 20 and 5. The row counts to expect are 21, 41 and 45, since a
  // get-more row follows the items as long as another page remains.
  world().totals[7] = 45;
  auto list = bind(7);
  auto table = list->tableView();
  // Nothing loaded yet: one 65-point closing row.
  ASSERT_EQ(table->numberOfRows(0), 1);
  EXPECT_EQ(table->rectForRow({0, 0}).height(), 65);
  EXPECT_EQ(table->cellForRow({0, 0}), list->footerCell());
  EXPECT_EQ(list->refreshHeader()->superview(), table.get());

  // With the gate closed the request is counted but not answered, which keeps the list in its
  // loading state for the checks below.
  world().setGate(false);
  list->displayToOffset(List::kNeverShown);
  EXPECT_EQ(table->contentOffset().y, -80);
  EXPECT_TRUE(list->refreshing());
  EXPECT_EQ(list->refreshHeader()->state(), ui::PullRefreshHeaderView::kLoading);
  EXPECT_EQ(list->loadingView()->superview(), table.get());
  ASSERT_TRUE(waitFor([] { return world().callCount() == 1; }));

  // A second pull while the refresh runs starts nothing.
  table->dragBy({0, 300});
  advance(0.3);
  world().setGate(true);
  ASSERT_TRUE(settle());
  // Still one request: the 300-point drag during the refresh was ignored.
  EXPECT_EQ(world().callCount(), 1u);
  auto first = world().call(0);
  EXPECT_EQ(first["kBaseData_Int32_Start"], "0");
  EXPECT_EQ(first["kBaseData_Int32_Num"], "20");
  EXPECT_EQ(first["kBaseData_Int64_Before"], "0");
  EXPECT_EQ(table->numberOfRows(0), 21);  // the last is the get-more row
  EXPECT_FALSE(list->refreshing());
  EXPECT_EQ(list->refreshHeader()->state(), ui::PullRefreshHeaderView::kNormal);
  EXPECT_EQ(table->contentInset().top, 0);
  EXPECT_EQ(list->loadingView()->superview(), nullptr);
  EXPECT_EQ(host_.loadingCalls, (std::vector<bool>{true, true}));

  // Scrolled to the end, the get-more row asks for the next page from the item count and before time.
  world().setGate(false);
  table->setContentOffset({0, table->maxContentOffset().y}, true);
  advance(0.3);
  ASSERT_TRUE(waitFor([] { return world().callCount() == 2; }));
  EXPECT_TRUE(list->getMoreCell()->loadingView()->isAnimating());
  world().setGate(true);
  ASSERT_TRUE(settle());
  ASSERT_EQ(world().callCount(), 2u);
  // The second page starts at 20, the number of items held, and its before time is 99980, where
  // the first request sent 0.
  EXPECT_EQ(world().call(1)["kBaseData_Int32_Start"], "20");
  EXPECT_EQ(world().call(1)["kBaseData_Int64_Before"], std::to_string(100000 - 20));
  EXPECT_EQ(table->numberOfRows(0), 41);
  EXPECT_FALSE(list->getMoreCell()->loadingView()->isAnimating());

  // Asks for the last page directly instead of scrolling to the get-more row. The start is now 40,
  // and the 5 remaining items fill the list up to 45.
  list->getMoreData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(world().call(2)["kBaseData_Int32_Start"], "40");
  EXPECT_EQ(table->numberOfRows(0), 45);  // nothing more: no closing row after the items
  // Rows count from 0 and the item texts from 1, so row 44 would read "第45条".
  EXPECT_EQ(textOf(table->cellForRow(table->indexPathsForVisibleRows().back())),
            "第" + std::to_string(table->indexPathsForVisibleRows().back().row + 1) + "条");

  // The get-more answer left the refreshing state, so a pull refreshes again.
  table->setContentOffset({0, 0});
  table->dragBy({0, 200});
  EXPECT_TRUE(list->refreshing());
  ASSERT_TRUE(settle());
  // Calls are indexed from 0, so this is the fourth request. It starts at 0 again, and its answer
  // replaces the three loaded pages: 45 rows drop back to 20 items and the get-more row.
  EXPECT_EQ(world().call(3)["kBaseData_Int32_Start"], "0");
  EXPECT_EQ(table->numberOfRows(0), 21);
}

TEST_F(ObjectListModelControllerTest, AListWithoutHeaderLoadsDirectlyAndShowsItsEmptyViews) {
  // Settings can arrive as text: "YES" hides the header just as the boolean true does in other
  // tests, and points are written as "{x, y}".
  setEntry("test_list", Dictionary::make({{"hide_refresh_view", "YES"},
                                          {"empty_data", "这里还没有内容"},
                                          {"empty_data_img", "icon_global_content_end.png"},
                                          {"emptyCenter", "{100, 50}"},
                                          {"emptyImgCenter", "{160, 120}"}}));
  auto list = bind(9);
  auto table = list->tableView();
  EXPECT_EQ(list->refreshHeader()->superview(), nullptr);
  world().setGate(false);
  list->displayToOffset(List::kNeverShown);
  // Without a header there is nothing to pull into view, so the offset stays at 0 where a list
  // with a header moves to -80. The loading view is centred on the table instead.
  EXPECT_EQ(table->contentOffset().y, 0);
  EXPECT_TRUE(list->loadingView()->isAnimating());
  EXPECT_EQ(list->loadingView()->center(), table->center());
  world().setGate(true);
  ASSERT_TRUE(settle());
  EXPECT_EQ(list->loadingView()->superview(), nullptr);
  // No total is set for id 9, so the answer holds no items. The closing row remains even then,
  // with the empty label and image added to the table itself.
  EXPECT_EQ(table->numberOfRows(0), 1);
  EXPECT_EQ(table->cellForRow({0, 0}), list->footerCell());
  ASSERT_EQ(list->emptyTipLabel()->superview(), table.get());
  EXPECT_EQ(list->emptyTipLabel()->text(), "这里还没有内容");
  EXPECT_EQ(list->emptyTipLabel()->center(), (gfx::Point{100, 50}));
  ASSERT_EQ(list->emptyImageView()->superview(), table.get());
  EXPECT_EQ(list->emptyImageView()->center(), (gfx::Point{160, 120}));
  EXPECT_FALSE(list->emptyImageView()->image().isNull());

  // Showing it again at a saved offset loads nothing and takes the empty views away.
  list->displayToOffset(12);
  EXPECT_EQ(table->contentOffset().y, 12);
  EXPECT_EQ(list->emptyTipLabel()->superview(), nullptr);
  // The count is still 1 because a real offset, unlike kNeverShown, only restores the position.
  EXPECT_EQ(world().callCount(), 1u);

  // Lists that want no empty view of their own show none.
  for (const char* key : {"no_empty_view", "customEmpty"}) {
    // The entry is rewritten before each bind, with the same empty text both times, so only the
    // extra key can be what keeps the empty view away.
    setEntry("quiet_list",
             Dictionary::make({{"hide_refresh_view", true},
                               {"empty_data", "这里还没有内容"},
                               {key, key == std::string("customEmpty") ? "emptyViewOf:" : "1"}}));
    auto quiet = bind(9, "quiet_list");
    quiet->displayToOffset(List::kNeverShown);
    ASSERT_TRUE(settle());
    // A label that was not created and one that is not attached both count as showing nothing.
    EXPECT_TRUE(!quiet->emptyTipLabel() || !quiet->emptyTipLabel()->superview()) << key;
  }
}

TEST_F(ObjectListModelControllerTest, HeightsAreMeasuredOncePerItemListAndWidthAndAStaleOneIsRepairedOnce) {
  setEntry("test_list", Dictionary::make({{"hide_refresh_view", true}}));
  world().totals[5] = 5;
  world().pictures = false;
  auto list = bind(5);
  list->displayToOffset(List::kNeverShown);
  ASSERT_TRUE(settle());
  // The key joins the list id and the table width, so lists that differ in either one do not share
  // heights.
  EXPECT_EQ(list->heightKey(), "height_cache_test_list_320");
  EXPECT_EQ(TestRowModel2UI::heightCalls, 5);
  EXPECT_EQ(items(5).getJsonForIndex(1).getIntForKey("height_cache_test_list_320"), 60);
  EXPECT_EQ(list->tableView()->rectForRow({0, 1}).height(), 60);

  // Another width keeps heights of its own.
  auto narrow = bind(5, "test_list", 300);
  // Binding alone raised the count from 5 to 10: the items were already loaded, but no height was
  // stored for width 300.
  EXPECT_EQ(TestRowModel2UI::heightCalls, 10);
  EXPECT_EQ(items(5).getJsonForIndex(1).getIntForKey("height_cache_test_list_300"), 60);
  // The narrow list must stop observing now, or its own reloads would add to the row and height
  // counters compared below.
  narrow->removeDataObserver();

  // Two stale heights found while building cells: both repaired, one reload for the burst.
  for (int i : {0, 2}) items(5).getJsonForIndex(i).setIntValue(99, "height_cache_test_list_320");
  // Item 0 now asks for 70, so its cached 99 is wrong and the repaired value also differs from
  // what was measured first.
  items(5).getJsonForIndex(0).setDataForKey(70, "h");
  // The counters are totals that keep growing, so the checks below compare against these starting
  // values.
  int rows = TestRowModel2UI::rowCalls, heights = TestRowModel2UI::heightCalls;
  list->objectListReloadData();
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(TestRowModel2UI::heightCalls, heights);  // cached heights are never measured again
  // One pass over the five rows finds the stale heights and a second follows the repair, which
  // makes 10. A reload for each stale row would have made 15.
  EXPECT_EQ(TestRowModel2UI::rowCalls - rows, 2 * 5);
  EXPECT_EQ(items(5).getJsonForIndex(0).getIntForKey("height_cache_test_list_320"), 70);
  EXPECT_EQ(items(5).getJsonForIndex(2).getIntForKey("height_cache_test_list_320"), 40);
  // Row 1 begins where row 0 ends, so a y of 70 shows that the table laid itself out again with
  // the repaired height.
  EXPECT_EQ(list->tableView()->rectForRow({0, 1}).y(), 70);
}

TEST_F(ObjectListModelControllerTest, AnAdTakesRowSixAndEveryItemKeepsARow) {
  setEntry("test_list", Dictionary::make({{"hide_refresh_view", true}}));
  // Six and seven items lie on either side of the limit: the ad sits in row 6, so it needs a
  // seventh item to push down.
  world().totals[6] = 6;
  world().totals[7] = 7;
  auto six = bind(6);
  six->setGdtData(ZEJson::jsonWithDictonary());
  six->displayToOffset(List::kNeverShown);
  ASSERT_TRUE(settle());  // pages of one category with equal arguments would merge
  auto seven = bind(7);
  seven->setGdtData(ZEJson::jsonWithDictonary());
  seven->displayToOffset(List::kNeverShown);
  ASSERT_TRUE(settle());

  // Six items fill rows 0 to 5 and no ad row is added, although ad data was set.
  EXPECT_EQ(six->tableView()->numberOfRows(0), 6);
  auto table = seven->tableView();
  ASSERT_EQ(table->numberOfRows(0), 8);
  EXPECT_EQ(table->rectForRow({0, 6}).height(), 245);
  // The ad row belongs to no item and maps to -1. Rows after it are shifted by one, so row 7 is
  // item 6, while rows before it keep their own index.
  EXPECT_EQ(seven->itemIndexForRow(6), -1);
  EXPECT_EQ(seven->itemIndexForRow(7), 6);
  // Scrolls to the end so that the rows on both sides of the ad are in view when their cells are
  // read.
  table->setContentOffset({0, table->maxContentOffset().y});
  EXPECT_EQ(textOf(table->cellForRow({0, 5})), "第6条");
  EXPECT_EQ(textOf(table->cellForRow({0, 7})), "第7条");

  // A tap on the ad does not reach the host as an item tap; the next one, on row 7, does.
  seven->didSelectRow(*table, {0, 6});
  EXPECT_TRUE(host_.rowTaps.empty());
  seven->didSelectRow(*table, {0, 7});
  ASSERT_EQ(host_.rowTaps.size(), 1u);
  EXPECT_EQ(host_.rowTaps[0].substr(0, 2), "6:");  // the item's index
}

// Adds a navigation stack with a current screen, so that a tap which opens something can be seen
// as a change of the current widget's uuid.
class TapListTest : public ObjectListModelControllerTest {
 protected:
  void SetUp() override {
    ObjectListModelControllerTest::SetUp();
    auto rows = base::Array::make();
    for (const char* id : {"Root", "ZAProfileViewController"})
      rows->push(Dictionary::make({{"uuid", id}, {"class", "TestRecordingScreen"}}));
    ZENavigationController::setRegistryRows(rows);
    // The registry rows have to be set before this push, because "Root" is looked up by its uuid.
    ASSERT_TRUE(stack_->pushWidget(nullptr, "Root", false));
  }
  // Loads three items, so rows 0 to 2 are items and row 3 lies past them.
  std::shared_ptr<List> shownList() {
    setEntry("test_list", Dictionary::make({{"hide_refresh_view", true}}));
    world().totals[3] = 3;
    auto list = bind(3);
    list->setCurrentController(stack_->currentWidget().get());
    list->displayToOffset(List::kNeverShown);
    // EXPECT is used because ASSERT returns without a value and cannot appear in a function that
    // returns one.
    EXPECT_TRUE(settle());
    return list;
  }
};

TEST_F(TapListTest, RowTapsGoToTheHostFirstThenToTheDispatcher) {
  auto list = shownList();
  auto table = list->tableView();
  // An item's own dictionary is its tap info here: no "touch_type", nothing opens.
  host_.rowAnswer = std::nullopt;
  list->didSelectRow(*table, {0, 0});
  EXPECT_EQ(host_.rowTaps.size(), 1u);
  EXPECT_EQ(stack_->currentWidget()->uuid(), "Root");

  // A touch_type of 1 with a uid opens the profile screen. It is set on the cell's uniview and not
  // on the stored item, so the dispatcher acts on what the cell carries.
  auto profile = Dictionary::make({{"touch_type", 1}, {"touch_info", Dictionary::make({{"uid", "7"}})}});
  auto cell = std::dynamic_pointer_cast<ZECell>(table->cellForRow({0, 1}));
  cell->uniview().setUniviewInfo(profile);
  // The same row is tapped twice with only the host's answer changed, so the answer alone decides
  // whether the profile opens.
  host_.rowAnswer = false;
  list->didSelectRow(*table, {0, 1});
  EXPECT_EQ(stack_->currentWidget()->uuid(), "Root");
  host_.rowAnswer = true;
  list->didSelectRow(*table, {0, 1});
  advance(0.3);
  EXPECT_EQ(stack_->currentWidget()->uuid(), "ZAProfileViewController");
  // The closing row is no item.
  host_.rowTaps.clear();
  list->didSelectRow(*table, {0, 3});
  EXPECT_TRUE(host_.rowTaps.empty());
}

TEST_F(ObjectListModelControllerTest, TwoFlicksTheSameWayWithin300MillisecondsJumpToThatEnd) {
  setEntry("test_list", Dictionary::make({{"hide_refresh_view", true}}));
  world().totals[4] = 20;
  auto list = bind(4);
  list->displayToOffset(List::kNeverShown);
  ASSERT_TRUE(settle());
  auto table = list->tableView();
  // The largest offset the table can rest at, which is where a jump to the end has to stop.
  double bottom = table->contentSize().height - table->bounds().height();

  // Exactly 0.3 seconds between the drags is already too long: the offset is just the sum of both,
  // 80.
  table->dragBy({0, -40});
  advance(0.3);
  table->dragBy({0, -40});
  advance(0.3);
  EXPECT_EQ(table->contentOffset().y, 80);

  // The pause keeps the next drag from pairing with the one before it.
  advance(1);
  table->dragBy({0, -40});
  // One millisecond under the limit makes the two drags a pair, and the list jumps to the bottom.
  advance(0.299);
  table->dragBy({0, -40});
  advance(0.3);  // the jump starts on the next turn and takes 0.3 s
  advance(0.3);
  EXPECT_EQ(table->contentOffset().y, bottom);

  advance(1);
  // A positive distance drags the content down, towards the top, so this pair has to end at offset
  // 0.
  table->dragBy({0, 40});
  advance(0.1);
  table->dragBy({0, 40});
  advance(0.3);
  advance(0.3);
  EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(ObjectListModelControllerTest, ARefreshReplacedByAnotherOfItsCategoryStillEndsRefreshing) {
  world().totals[7] = 5;
  auto list = bind(7);
  world().setGate(false);
  list->displayToOffset(List::kNeverShown);
  ASSERT_TRUE(waitFor([] { return world().callCount() == 1; }));
  ASSERT_TRUE(list->refreshing());

  // Someone else refreshes another id of the category and then gives up on it: the
  // engine drops the list's request for the newer one, and no answer comes for either.
  auto other = std::make_shared<base::Object>();
  // Same category but id 8 instead of 7, which is enough for the engine to replace the waiting
  // request.
  auto task = ZETask::createWithSender(other, kCategory, 0, 8);
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(task));
  ZEEngine::sharedInstance().cancelAllTaskBySender(other.get());
  base::RunLoop::main().runUntilIdle();
  // Refreshing has to end without an answer; otherwise the header would stay open and later pulls
  // would be ignored.
  EXPECT_FALSE(list->refreshing());
  EXPECT_EQ(list->refreshHeader()->state(), ui::PullRefreshHeaderView::kNormal);
  EXPECT_EQ(list->tableView()->contentInset().top, 0);

  world().setGate(true);
  ASSERT_TRUE(settle());
  list->tableView()->dragBy({0, 200});
  EXPECT_TRUE(list->refreshing());
  ASSERT_TRUE(settle());
  // Five items are the whole list, so no get-more row follows them.
  EXPECT_EQ(list->tableView()->numberOfRows(0), 5);
}

// A list that stops observing while its page loads (its screen went) never hears
// the answer: it must not keep the task that holds it as its sender, or the two
// keep each other alive.
TEST_F(ObjectListModelControllerTest, AListThatLeftWhileLoadingIsFreed) {
  world().totals[7] = 5;
  auto list = bind(7);
  world().setGate(false);
  list->displayToOffset(List::kNeverShown);
  ASSERT_TRUE(waitFor([] { return world().callCount() == 1; }));
  // The list leaves first, then the fixture drops its reference, so that the local pointer is the
  // only one the test still holds.
  list->removeDataObserver();
  lists_.clear();
  world().setGate(true);
  ASSERT_TRUE(settle());

  // The weak pointer is taken before the reset, and expires only if nothing else, such as a task
  // that names the list as its sender, still owns it.
  std::weak_ptr<List> weak = list;
  list.reset();
  EXPECT_TRUE(weak.expired());
}

TEST_F(ObjectListModelControllerTest, PicturesOfShownRowsLoadOnceScrollingStops) {
  setEntry("test_list", Dictionary::make({{"hide_refresh_view", true}}));
  world().totals[2] = 30;
  auto list = bind(2);
  list->displayToOffset(List::kNeverShown);
  ASSERT_TRUE(settle());
  auto& cache = ui::ImageCache::shared();
  auto table = list->tableView();
  auto shown = table->indexPathsForVisibleRows();
  // Picture numbers follow the items and count from 1, so row 0 shows picture 1.
  for (const auto& p : shown) EXPECT_TRUE(cache.imageFromMemory(picUrl(p.row + 1)).has_value()) << p.row;
  EXPECT_FALSE(cache.diskHasKey(picUrl(25)));

  // While a finger drags nothing loads; when the drag ends at rest, the new rows' pictures do.
  table->dragBy({0, -400});
  ASSERT_TRUE(settle());
  auto later = table->indexPathsForVisibleRows();
  // Checking the last visible row proves that pictures were loaded for the rows the drag brought
  // in.
  EXPECT_TRUE(cache.imageFromMemory(picUrl(later.back().row + 1)).has_value());

  // Pictures already held cost a row reload and no download.
  int rows = TestRowModel2UI::rowCalls;
  list->showImages();
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(ui::ImageDownloader::shared().loadCount(list.get()), 0u);
  // Only the visible rows are rebuilt, one call each, and not the whole table.
  EXPECT_EQ(TestRowModel2UI::rowCalls - rows, static_cast<int>(later.size()));
}

}  // namespace
}  // namespace list_test
