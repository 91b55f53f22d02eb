/*
 * Drives ObjectCustomListModelController through whole loads against the sandbox route. A test
 * sets the totals, calls show() for a table and its list, starts the first load with
 * displayToOffset() and lets settle() run the main loop until nothing is in flight. It then reads
 * rows, empty views, refresh state and the calls noted by the host. Lists on the same data id
 * share what has been loaded.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "core/ZEEngine.h"
#include "frame/ObjectCustomListModelController.h"
#include "frame/ZELoadingAnimationView.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace list_test {
namespace {

using base::Dictionary;
using CustomList = ObjectCustomListModelController;

// Keeps the callbacks in the order they arrive, so a test can check the sequence and not only that
// they came.
struct Host : ObjectCustomListModelControllerDelegate {
  std::vector<std::string> events;
  void deleteCell(const CustomTableViewCellRef& cell) override {
    events.push_back(cell ? "deleteCell" : "none");
  }
  void rowDidDelete() override { events.push_back("rowDidDelete"); }
  void setSelectionStatus(bool on, const CustomTableViewCellRef&) override {
    events.push_back(on ? "pressed" : "released");
  }
};

class ObjectCustomListModelControllerTest : public ListTest {
 protected:
  void TearDown() override {
    // Observers go first, because the base teardown still runs the main loop and clears the data;
    // the lists should no longer react to that.
    for (auto& list : lists_) list->removeDataObserver();
    ListTest::TearDown();
  }
  std::shared_ptr<CustomList> show(std::int64_t id, base::DictionaryRef settings = nullptr) {
    auto entry = Dictionary::make({{"model2UI", kLayout}, {"class_cell", "ZECustomCell"}});
    if (settings)
      for (const auto& [k, v] : *settings) entry->set(k, v);
    // Each call replaces the entry under the same id. Lists shown earlier must keep the settings
    // they were set up with: the first test shows a second list before it loads the first.
    CustomList::registry()->set("custom_list", entry);
    auto table = std::make_shared<ZECustomTableView>(gfx::Rect(0, 0, 320, 460));
    auto list = CustomList::create();
    list->setTableView(table, kCategory, id, "custom_list");
    list->setDelegate(&host_);
    lists_.push_back(list);
    tables_.push_back(table);
    return list;
  }

  // Declared before the lists, so it is destroyed after them; they are given only its address.
  Host host_;
  std::vector<std::shared_ptr<CustomList>> lists_;
  std::vector<std::shared_ptr<ZECustomTableView>> tables_;
};

TEST_F(ObjectCustomListModelControllerTest, AnEmptyAnswerShowsTheTipOrElseTheEndPictureAndNoRow) {
  // No totals are set for ids 1 and 2, so the route answers both with an empty page.
  auto tip = show(1, Dictionary::make({{"hide_refresh_view", true}, {"empty_data", "空空如也"}}));
  auto picture = show(2, Dictionary::make({{"hide_refresh_view", true}}));
  tip->displayToOffset(CustomList::kNeverShown);
  ASSERT_TRUE(settle());
  picture->displayToOffset(CustomList::kNeverShown);
  ASSERT_TRUE(settle());
  EXPECT_EQ(tip->tableView()->numberOfRowsInColumn(0, 0), 0);
  EXPECT_EQ(tip->emptyTipLabel()->superview(), tip->tableView().get());
  EXPECT_EQ(tip->emptyTipLabel()->text(), "空空如也");
  EXPECT_EQ(tip->emptyImageView()->superview(), nullptr);
  EXPECT_EQ(picture->emptyTipLabel()->superview(), nullptr);
  ASSERT_EQ(picture->emptyImageView()->superview(), picture->tableView().get());
  EXPECT_EQ(picture->emptyImageView()->frame().size, (gfx::Size{60, 14}));
  // The picture is centred in the 320 point wide table, hence x 160.
  EXPECT_EQ(picture->emptyImageView()->center(), (gfx::Point{160, 30}));
}

TEST_F(ObjectCustomListModelControllerTest, TheEndRowFollowsTheSettingAndAPullWorksAfterAGetMore) {
  world().totals[3] = 25;
  world().totals[4] = 3;
  auto withEnd = show(4, Dictionary::make({{"hide_refresh_view", true}}));
  withEnd->displayToOffset(CustomList::kNeverShown);
  ASSERT_TRUE(settle());
  // Three items and the end row, which is the last one at index 3.
  EXPECT_EQ(withEnd->tableView()->numberOfRowsInColumn(0, 0), 4);
  EXPECT_EQ(withEnd->tableView()->heightForIndexPath({0, 3}), 65);
  EXPECT_EQ(withEnd->tableView()->cellForRowAtIndexPath({0, 3}), withEnd->footerCell());
  auto withoutEnd = show(4, Dictionary::make({{"hide_refresh_view", true}, {"hide_footer_view", "YES"}}));
  // This list never asks for a load. It has no rows until the table reloads, and then shows the
  // three items already loaded by the first list, without an end row.
  EXPECT_EQ(withoutEnd->tableView()->numberOfRowsInColumn(0, 0), 0);
  withoutEnd->tableView()->reloadDataNow();
  EXPECT_EQ(withoutEnd->tableView()->numberOfRowsInColumn(0, 0), 3);

  auto paged = show(3);
  paged->displayToOffset(CustomList::kNeverShown);  // a forced refresh through the header
  EXPECT_TRUE(paged->refreshing());
  ASSERT_TRUE(settle());
  EXPECT_FALSE(paged->refreshing());
  // The first page brings 20 of the 25 items, and one more row follows them.
  EXPECT_EQ(paged->tableView()->numberOfRowsInColumn(0, 0), 21);
  // Set only now, after the first page is in, so that the error hits the get-more call.
  world().failNext = 1;
  paged->getMoreData();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(paged->refreshing());
  auto table = paged->tableView();
  // The pull can start a refresh only if the failed get-more has released the list; one still
  // marked as busy would show up here and in the call count.
  table->dragBy({0, 200});
  EXPECT_TRUE(paged->refreshing());
  ASSERT_TRUE(settle());
  EXPECT_EQ(world().callCount(), 4u);  // two lists' first pages, the failed get-more, the refresh
}

TEST_F(ObjectCustomListModelControllerTest, DeletingARowAsksTheCategoryTellsTheHostAndReloadsNextTurn) {
  world().totals[5] = 4;
  // Without pictures no image downloads run beside the row counts compared below.
  world().pictures = false;
  auto list = show(5, Dictionary::make({{"hide_refresh_view", true}}));
  list->displayToOffset(CustomList::kNeverShown);
  ASSERT_TRUE(settle());
  auto table = list->tableView();
  auto cell = table->cellForRowAtIndexPath({0, 1});
  table->deleteCell(*cell);
  EXPECT_EQ(TestPagedData::removed, std::vector<std::string>{"5:1"});
  EXPECT_EQ(host_.events, (std::vector<std::string>{"deleteCell", "rowDidDelete"}));
  // Four items and the end row make 5. The item is already gone from the data, but the table
  // reloads in the next turn of the loop and then has 3 + 1 rows.
  EXPECT_EQ(table->numberOfRowsInColumn(0, 0), 5);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(table->numberOfRowsInColumn(0, 0), 4);
}

TEST_F(ObjectCustomListModelControllerTest, PicturesOfAFreshAnswerAreAskedForASecondLater) {
  world().totals[6] = 3;
  auto list = show(6, Dictionary::make({{"hide_refresh_view", true}}));
  list->displayToOffset(CustomList::kNeverShown);
  // Waits only until rows appear, to look at the list right after its answer has arrived.
  ASSERT_TRUE(waitFor([&] { return list->tableView()->numberOfRowsInColumn(0, 0) > 0; }));
  base::RunLoop::main().runUntilIdle();
  // The test clock has not moved yet, so nothing may be asked for; one second later each of the
  // three items has its picture under way.
  EXPECT_EQ(ui::ImageDownloader::shared().loadCount(list.get()), 0u);
  advance(1.0);
  EXPECT_EQ(ui::ImageDownloader::shared().loadCount(list.get()), 3u);
}

}  // namespace
}  // namespace list_test
