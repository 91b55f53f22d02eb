/*
 * Runs a paged list screen against a simulated world and checks when it asks for pages and what an
 * answer, a failure or a pop does to it. PagedScreen sends its requests through the engine; the
 * items of an answer land in the shared data manager, from which the screen counts its rows. The
 * tests scroll by hand, wait with settle() and then read the table. The world needs its total
 * before a refresh, and the shared store has to be emptied between rounds.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ZEListScreen.h"
#include "frame/ZELoadingAnimationView.h"

namespace list_test {
namespace {

constexpr std::int64_t kId = 3;
constexpr double kRow = 44;

// A paged list of the test category: its items, then the get-more row.
class PagedScreen : public ZEListScreen {
 public:
  explicit PagedScreen(Settings settings) : ZEListScreen(settings) {}

  void viewDidLoad() override {
    makeGetMoreRow("MoreCell");
    observeLists();
  }
  void send(int type) {
    auto task = ZETask::createWithSender(shared_from_this(), std::string_view(kCategory), type, kId);
    // A get-more request (type 1) starts where the stored items end: with 20 stored it asks from
    // 20. A refresh starts at 0.
    task->argDict()->set(ZEBaseData::kBaseData_Int32_Start, type == 1 ? count() : 0);
    task->argDict()->set(ZEBaseData::kBaseData_Int32_Num, 20);
    task->addToEngine();
  }
  static int count() {
    auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kCategory);
    return data ? data->objectListCountForID(kId) : 0;
  }
  int numberOfRows(ui::TableView&, int) override { return count() + 1; }
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath path) override {
    // The row after the last item is the get-more row; with nothing stored that is row 0, so the
    // table has one row before the first page.
    if (path.row >= count()) return closingRow();
    return std::make_shared<ui::TableViewCell>();
  }
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRow; }
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override {
    table.startRefresh(true);
    send(0);
  }

  ZEPullRefreshTableView& table() { return *listTable(); }
  std::shared_ptr<ZEPullRefreshTableView> tableRef() { return listTable(); }
  ZEGetMoreCell& moreRow() { return *getMoreRow(); }
  bool spinning() { return moreRow().loadingView() && moreRow().loadingView()->isAnimating(); }
  int getMores = 0;

 protected:
  std::vector<std::string> listCategories() const override { return {kCategory}; }
  void getMore(std::size_t) override {
    ++getMores;
    send(1);
  }
};

class ZEListScreenTest : public ListTest {
 protected:
  std::shared_ptr<PagedScreen> open(ZEListScreen::Settings settings) {
    auto screen = std::make_shared<PagedScreen>(settings);
    // Called for its effect: it loads the view, and viewDidLoad() must have run before the
    // get-more row is used.
    screen->view();
    screen->table().layoutIfNeeded();
    return screen;
  }
  // The first page, asked through the pull header.
  void refresh(PagedScreen& screen) {
    screen.tableViewNeedRefresh(screen.table());
    ASSERT_TRUE(settle());
    screen.table().layoutIfNeeded();
  }
  static void decelerateTo(PagedScreen& screen, double offset) {
    auto& table = screen.table();
    table.setContentOffset({0, offset});
    table.layoutIfNeeded();
    // Moving the offset by code is not a finished scroll, so the delegate call is made by hand,
    // after the layout has placed the rows.
    screen.scrollViewDidEndDecelerating(table);
  }
};

TEST_F(ZEListScreenTest, AnAnswerClosesTheHeaderStopsTheGetMoreRowAndShowsTheRows) {
  world().totals[kId] = 45;
  auto screen = open({});
  EXPECT_EQ(screen->table().dataSource(), screen.get());
  EXPECT_EQ(screen->table().owner(), screen.get());
  ASSERT_EQ(screen->table().numberOfRows(0), 1);

  refresh(*screen);
  EXPECT_FALSE(screen->table().refreshing());
  EXPECT_EQ(screen->table().numberOfRows(0), 21);

  // A failed page stops the row's spinner and leaves the rows as they were.
  world().failNext = 1;
  decelerateTo(*screen, screen->table().contentSize().height - screen->table().bounds().height());
  EXPECT_EQ(screen->getMores, 1);
  EXPECT_TRUE(screen->spinning());
  ASSERT_TRUE(settle());
  EXPECT_FALSE(screen->spinning());
  EXPECT_EQ(screen->table().numberOfRows(0), 21);
}

TEST_F(ZEListScreenTest, TheGetMoreRowAsksForTheNextPageAsTheScreenSays) {
  using When = ZEListScreen::GetMoreWhen;
  struct Case {
    const char* name;
    When when;
    double shown;  // how much of the get-more row is in view, in points
    bool asks;
  } cases[] = {
      {"mostly shown: half", When::kRowMostlyShown, kRow / 2, false},
      {"mostly shown: nine tenths", When::kRowMostlyShown, kRow * 0.9, true},
      {"list end: nine tenths", When::kListEnd, kRow * 0.9, false},
      {"list end: all", When::kListEnd, kRow, true},
  };
  world().totals[kId] = 45;
  for (const auto& c : cases) {
    auto screen = open({.getMoreWhen = c.when});
    refresh(*screen);
    double rowTop = 20 * kRow;
    world().setGate(false);
    // Puts the view's bottom edge c.shown points below the top of the get-more row, which lies
    // under 20 rows at 880. Nine tenths is 39.6 of 44 points: enough for kRowMostlyShown, not for
    // kListEnd.
    decelerateTo(*screen, rowTop + c.shown - screen->table().bounds().height());
    EXPECT_EQ(screen->getMores, c.asks ? 1 : 0) << c.name;
    EXPECT_EQ(screen->spinning(), c.asks) << c.name;
    world().setGate(true);
    ASSERT_TRUE(settle()) << c.name;
    // The engine and the data manager are shared by the rounds. With the 20 items left in the
    // store, the next screen would begin with count() at 20 instead of 0.
    ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(screen.get()));
    ZEDataManager::sharedInstance().getZEDataForCategory(kCategory)->clearAllCacheSynchronize();
  }
}

TEST_F(ZEListScreenTest, ThePopEndsTheObservationAndWithdrawsTheRequestsWhenAskedAndTheEndLeavesTheTable) {
  world().totals[kId] = 45;
  for (bool withdraw : {false, true}) {
    auto screen = open({.withdrawOnPop = withdraw});
    // A share of its own keeps the table alive past the screen, so that its pointers can be read
    // once the screen has gone.
    auto table = screen->tableRef();
    world().setGate(false);
    screen->tableViewNeedRefresh(*table);
    // The pop has to come while the request is under way, so the call must have reached the world
    // first, and the gate opens after the pop.
    ASSERT_TRUE(waitFor([&] { return world().callCount() > 0; })) << withdraw;
    screen->widgetDidPop();
    world().setGate(true);
    ASSERT_TRUE(settle()) << withdraw;
    // Withdrawn, the page never reaches the store; either way the popped screen
    // no longer hears of it.
    EXPECT_EQ(PagedScreen::count(), withdraw ? 0 : 20) << withdraw;
    EXPECT_TRUE(table->refreshing()) << withdraw;

    screen.reset();
    EXPECT_EQ(table->dataSource(), nullptr) << withdraw;
    EXPECT_EQ(table->owner(), nullptr) << withdraw;
    ZEDataManager::sharedInstance().getZEDataForCategory(kCategory)->clearAllCacheSynchronize();
    world().reset();
    world().totals[kId] = 45;
  }
}

}  // namespace
}  // namespace list_test
