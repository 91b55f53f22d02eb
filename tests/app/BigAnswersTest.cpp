// Screens over an answer of 100,000 rows, each row its own: whatever the server sends,
// a screen keeps the page its call asked for and lays out only the rows in sight.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../location/LocationScreens.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "feed/ZADynamicBannerData.h"
#include "feed/ZADynamicBannerManager.h"
#include "feed/ZADynamicBannerView.h"
#include "friends/GiftData.h"
#include "friends/GiftViews.h"
#include "friends/ZAGiftViewController.h"
#include "groups/ZATeamDetailViewController.h"
#include "groups/ZATeamTopicListData.h"
#include "location/ZANearbyData.h"
#include "location/ZANearbyViewController.h"
#include "sandbox/FeedScreenRoutes.h"
#include "sandbox/GiftRoutes.h"

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

constexpr int kRows = 100000;
constexpr std::int64_t kGroup = 101;  // a group of the demo world

// Hands every layout question on to the screen's delegate, counting the row heights asked.
class HeightCounter : public ui::TableViewDelegate {
 public:
  explicit HeightCounter(ui::TableViewDelegate* screen) : screen_(screen) {}
  double heightForRow(ui::TableView& t, ui::IndexPath p) override {
    ++asked;
    return screen_->heightForRow(t, p);
  }
  double heightForHeader(ui::TableView& t, int s) override { return screen_->heightForHeader(t, s); }
  double heightForFooter(ui::TableView& t, int s) override { return screen_->heightForFooter(t, s); }
  ui::ViewRef viewForHeader(ui::TableView& t, int s) override { return screen_->viewForHeader(t, s); }
  ui::ViewRef viewForFooter(ui::TableView& t, int s) override { return screen_->viewForFooter(t, s); }
  int asked = 0;

 private:
  ui::TableViewDelegate* screen_;
};

// The rows whose heights a reload of the table measures.
int rowsMeasured(ui::TableView& table) {
  ui::TableViewDelegate* screen = table.tableDelegate();
  HeightCounter counter(screen);
  table.setTableDelegate(&counter);
  table.reloadData();
  table.layoutIfNeeded();
  table.setTableDelegate(screen);
  return counter.asked;
}

std::string nth(const char* prefix, int i) { return prefix + std::to_string(i); }

Value giftsAnswer() {
  auto list = Array::make();
  list->reserve(kRows);
  for (int i = 0; i < kRows; ++i)
    list->push(Dictionary::make({{"gid", 500000LL + i},
                                 {"name", nth("礼物", i)},
                                 {"icon140", ""},
                                 {"icon300", ""},
                                 {"defaultps", nth("祝福", i)}}));
  return Dictionary::make({{"ret", 1}, {"total", kRows}, {"list", list}});
}

Value strangersAnswer() {
  auto checks = Array::make(), users = Array::make();
  users->push(Dictionary::make({{"uid", engine_test::kDemoUid}, {"name", "我"}, {"logo", ""}}));
  for (int i = 0; i < kRows; ++i) {
    const long long uid = 3000000LL + i;
    checks->push(
        Dictionary::make({{"uid", std::to_string(uid)}, {"ctime", 1700000000LL - i}, {"distance", i}}));
    users->push(Dictionary::make({{"uid", uid}, {"name", nth("路人", i)}, {"logo", ""}, {"online", i % 2}}));
  }
  return Dictionary::make({{"ret", 1}, {"total", kRows + 1}, {"checks", checks}, {"users", users}});
}

Value bannersAnswer() {
  auto list = Array::make();
  for (int i = 0; i < kRows; ++i)
    list->push(Dictionary::make({{"id", std::to_string(90000 + i)},
                                 {"actionType", "wapLink"},
                                 {"actionLink", nth("http://127.0.0.1:1/page", i)},
                                 {"begintime", "2000-01-01 00:00:00"},
                                 {"endtime", "2099-12-31 00:00:00"},
                                 {"displayTime", 5},
                                 {"bannerImage", Array::make({nth("http://127.0.0.1:1/b", i)})}}));
  return Dictionary::make({{"ret", 1}, {"bannerInfo", list}});
}

Value topicsAnswer() {
  auto list = Array::make();
  for (int i = 0; i < kRows; ++i)
    list->push(Dictionary::make(
        {{"topicid", std::to_string(700000 + i)},
         {"gid", std::to_string(kGroup)},
         {"user", Dictionary::make({{"uid", 3000000LL + i}, {"name", nth("组员", i)}, {"logo", ""}})},
         {"post_time", 1700000000LL - i},
         {"content", Array::make({Dictionary::make({{"t", "1"}, {"c", nth("第几个话题：", i)}})})},
         {"image", Array::make()},
         {"cnum", i % 7},
         {"upnum", i % 11},
         {"like_flag", 0},
         {"comment_list", Array::make()}}));
  return Dictionary::make({{"ret", 1}, {"data", Dictionary::make({{"topic_list", list}})}});
}

struct Seen {
  std::size_t kept = 0;  // rows the screen holds
  int laidOut = 0;       // rows or tiles it made or measured
};

class BigAnswersTest : public location_test::LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    auto rows = Array::make({Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}})});
    for (const char* id : {"ZAGiftViewController", "ZANearbyViewController", "ZATeamDetailViewController"})
      rows->push(Dictionary::make({{"uuid", id}, {"class", id}}));
    ZENavigationController::setRegistryRows(rows);
  }
  void TearDown() override {
    ZEEngine::sharedInstance().removeDataObserver(heard_);
    LocationScreenTest::TearDown();
  }
  // Listens for the answer of the screen's list from now on.
  void expectAnswer(const char* category) {
    ZEEngine::sharedInstance().removeDataObserver(heard_);
    heard_ = std::make_shared<engine_test::RecordingObserver>();
    ZEEngine::sharedInstance().addDataObserver(heard_, category);
  }
  // The list's answer taken in, however long a loaded machine takes over it (a large
  // answer is parsed off the main thread): the clock stands still meanwhile, so no
  // time-out runs out. Then the screen settles.
  void settle() {
    ASSERT_TRUE(waitFor([&] { return heard_->count("success") + heard_->count("failed") > 0; }, 300));
    EXPECT_EQ(heard_->count("failed"), 0);
    advance(0.5);
    ASSERT_TRUE(waitFor(engineIdle, 300));
  }

  Seen giftScreen() {
    auto screen = open<ZAGiftViewController>("ZAGiftViewController", {});
    settle();
    auto row = std::dynamic_pointer_cast<ZAHotGiftCell>(screen->tableView().cellForRow({0, 0}));
    return {screen->dataArray().at(0).count(), row ? static_cast<int>(row->tiles().size()) : -1};
  }
  Seen nearbyPeople() {
    auto nearby = open<ZANearbyViewController>("ZANearbyViewController", {});
    location_->fix(location_test::kLat, location_test::kLon);
    settle();
    auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZANearbyData::kCategory);
    auto& table = nearby->nearbyPeopleViewController()->tableView();
    return {static_cast<std::size_t>(store->objectListCountForID(ZANearbyData::kPeopleID)),
            rowsMeasured(table)};
  }
  // The feed's strip, as the feed shows it from what the banner store holds.
  Seen feedBanners() {
    const std::int64_t uid = engine_test::kDemoUid;
    ZETask::createWithSender(nullptr, ZADynamicBannerData::kCategory, 0, uid)->addToEngine();
    settle();
    ZEJson held = ZEDataManager::sharedInstance()
                      .getZEDataForCategory(ZADynamicBannerData::kCategory)
                      ->getZEJsonObjectForID(uid)
                      .getJsonForKey("bannerInfo");
    auto& manager = ZADynamicBannerManager::sharedInstance();
    manager.setDataWithJson(held);
    auto strip = std::make_shared<ZADynamicBannerView>(gfx::Rect(0, 0, 320, 70));
    strip->setParamArray(manager.getParamArray());
    return {held.count(), strip->count()};
  }
  Seen groupTopics() {
    auto page = open<ZATeamDetailViewController>(
        "ZATeamDetailViewController", Dictionary::make({{"gid", std::to_string(kGroup)}, {"title", "小组"}}));
    settle();
    auto topics = page->topics();
    return {topics ? topics->count() : 0, rowsMeasured(page->tableView())};
  }

  std::shared_ptr<engine_test::RecordingObserver> heard_ = std::make_shared<engine_test::RecordingObserver>();
};

// Each screen's cap is the page its call asks for: 12 popular gifts, 24 people
// (the own row and 23 strangers) in six rows of four and the more row, 20 topics a
// page of a group; the banner call has no page size, and its store keeps 50 items
// for a strip of ten. A topic's height lays out its text, so only the rows in sight
// are measured.
TEST_F(BigAnswersTest, AScreenKeepsItsPageOfAHundredThousandRowsAndLaysOutWhatIsSeen) {
  struct Case {
    const char* screen;
    const char* method;
    const char* category;  // the store of the screen's list
    std::function<Value()> answer;
    std::function<Seen()> show;
    std::size_t keeps;
    int laysOut;
  };
  const std::vector<Case> cases = {
      {"gift screen", sandbox::GiftRoutes::kGiftListMethod, ZAGiftData::kCategory, giftsAnswer,
       [this] { return giftScreen(); }, 12, 12},
      {"nearby people", "lbs.getStrangerCheckin", ZANearbyData::kCategory, strangersAnswer,
       [this] { return nearbyPeople(); }, 24, 7},
      {"feed banners", sandbox::FeedScreenRoutes::kBannerMethod, ZADynamicBannerData::kCategory,
       bannersAnswer, [this] { return feedBanners(); }, ZADynamicBannerData::kKeptBanners,
       ZADynamicBannerManager::kMaxBanners},
      // The header and three or four topics fill the page's 460 points.
      {"group topics", "bbs.getTopicList", ZATeamGetTopicListNew::kCategory, topicsAnswer,
       [this] { return groupTopics(); }, 20, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    server_->addInnerRoute(c.method, [answer = c.answer](const sandbox::InnerCall&,
                                                         sandbox::SandboxDatabase&) { return answer(); });
    expectAnswer(c.category);
    const Seen seen = c.show();
    EXPECT_EQ(seen.kept, c.keeps);
    EXPECT_GT(seen.laidOut, 0);
    EXPECT_LE(seen.laidOut, c.laysOut);
    while (stack_->currentWidget() != root_) stack_->popWidget(stack_->currentWidget().get(), false);
    advance(0.5);
  }
}

}  // namespace
