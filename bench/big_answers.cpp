// One step of a list screen over an answer of 100,000 rows, each row its own (names,
// texts and addresses drawn anew), within the 32 MB answer limit: the parsed answer
// taken into its store and the screen's table laid out, as when the answer arrives.
// Parsing the whole answer is not timed (parse_ms says what it took). Arguments: 0
// the gift screen (its popular gifts), 1 the nearby people grid, 2 the feed's banner
// strip, 3 a group's topic list. Counters: the rows the store kept, the rows the
// table has, and held_mb, what the step left allocated once the parsed answer was
// let go (the store and the screen). FreeType metrics; requests go to a closed local
// port. One step before the stores kept a page took up to two minutes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "SandboxWorld.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "feed/ZADynamicBannerManager.h"
#include "feed/ZADynamicBannerView.h"
#include "frame/ObjectGroupListModelController.h"
#include "friends/ZAGiftViewController.h"
#include "groups/ZATeamDetailViewController.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/base/ValueBlock.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"

namespace {

using namespace bench_support;
using base::Array;
using base::Dictionary;
using base::Value;

constexpr int kRows = 100000;
constexpr std::int64_t kGroup = 101;

// Han texts of `min` to `max` characters, every one new.
class Texts {
 public:
  std::string next(int min, int max) {
    std::string out;
    const int n = min + static_cast<int>(rng_() % static_cast<unsigned>(max - min + 1));
    for (int i = 0; i < n; ++i) base::appendUtf8(out, static_cast<char32_t>(0x4E00 + rng_() % 6000 * 3));
    return out;
  }

 private:
  std::mt19937 rng_{20261218};
};

std::string url(const char* kind, long long id) {
  return std::string(kHost) + "/pic/s/f/zozododo3/" + kind + "/" + std::to_string(id) + ".png";
}

std::string text(const Value& answer) { return base::Json::write(answer).value_or("{}"); }

std::string giftsAnswer() {
  Texts t;
  auto list = Array::make();
  for (int i = 0; i < kRows; ++i)
    list->push(Dictionary::make({{"gid", 500000LL + i},
                                 {"name", t.next(2, 5)},
                                 {"icon140", url("gift", 500000LL + i)},
                                 {"icon300", url("giftbig", 500000LL + i)},
                                 {"defaultps", t.next(6, 20)}}));
  return text(Dictionary::make({{"ret", 1}, {"total", kRows}, {"list", list}}));
}

std::string strangersAnswer() {
  Texts t;
  auto checks = Array::make(), users = Array::make();
  users->push(Dictionary::make({{"uid", kUser}, {"name", "我"}, {"logo", url("avatar", kUser)}}));
  for (int i = 0; i < kRows; ++i) {
    const long long uid = 3000000LL + i;
    checks->push(
        Dictionary::make({{"uid", std::to_string(uid)}, {"ctime", 1700000000LL - i}, {"distance", i}}));
    users->push(Dictionary::make({{"uid", uid},
                                  {"name", t.next(2, 6)},
                                  {"logo", url("avatar", uid)},
                                  {"gender", i % 2},
                                  {"online", i % 3},
                                  {"state", t.next(0, 12)}}));
  }
  return text(Dictionary::make({{"ret", 1}, {"total", kRows + 1}, {"checks", checks}, {"users", users}}));
}

std::string bannersAnswer() {
  Texts t;
  auto list = Array::make();
  for (int i = 0; i < kRows; ++i)
    list->push(Dictionary::make({{"id", std::to_string(90000 + i)},
                                 {"actionType", "wapLink"},
                                 {"actionLink", std::string(kHost) + "/web/" + std::to_string(i) + ".html"},
                                 {"actionInfo", Dictionary::make({{"title", t.next(4, 10)}})},
                                 {"begintime", "2000-01-01 00:00:00"},
                                 {"endtime", "2099-12-31 00:00:00"},
                                 {"displayTime", 3 + i % 5},
                                 {"bannerImage", Array::make({url("banner", i)})}}));
  return text(Dictionary::make({{"ret", 1}, {"bannerInfo", list}}));
}

std::string topicsAnswer() {
  Texts t;
  auto list = Array::make();
  for (int i = 0; i < kRows; ++i) {
    const long long uid = 3000000LL + i % 5000;
    auto comments = Array::make();
    for (int k = 0; k < (i % 8 == 0 ? 1 : 0); ++k)
      comments->push(Dictionary::make(
          {{"uid", std::to_string(uid + k + 1)},
           {"name", t.next(2, 5)},
           {"logo", url("avatar", uid + k + 1)},
           {"content", Array::make({Dictionary::make({{"t", "1"}, {"c", t.next(4, 20)}})})}}));
    list->push(Dictionary::make(
        {{"topicid", std::to_string(700000 + i)},
         {"gid", std::to_string(kGroup)},
         {"user", Dictionary::make({{"uid", uid}, {"name", t.next(2, 4)}, {"logo", url("avatar", uid)}})},
         {"post_time", 1700000000LL - i * 60LL},
         {"content", Array::make({Dictionary::make({{"t", "1"}, {"c", t.next(4, 20)}})})},
         {"image", Array::make()},
         {"cnum", i % 7},
         {"upnum", i % 11},
         {"like_flag", 0},
         {"comment_list", Value(comments)}}));
  }
  return text(Dictionary::make({{"ret", 1}, {"data", Dictionary::make({{"topic_list", list}})}}));
}

void store(const char* category, std::int64_t id, const ZEJson& answer) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  data->processJson(answer, ZETask::createWithSender(nullptr, category, 0, id));
}

std::size_t listCount(const char* category, std::int64_t id, const std::vector<std::string>& path) {
  ZEJson held = ZEDataManager::sharedInstance().getZEDataForCategory(category)->getZEJsonObjectForID(id);
  for (const std::string& key : path) held = held.getJsonForKey(key);
  return held.count();
}

// What a step leaves behind: the screen (or list) that keeps showing the answer.
struct Step {
  std::shared_ptr<void> screen;
  int rows = 0;
};

Step giftScreen(const ZEJson& answer) {
  store("ZAGiftData", kUser, answer);
  auto screen = std::make_shared<ZAGiftViewController>();
  screen->view()->setFrame({0, 0, 320, 416});
  screen->getGiftData(false);
  screen->tableView().reloadData();
  screen->tableView().layoutIfNeeded();
  return {screen, screen->tableView().numberOfRows(0)};
}

Step nearbyPeople(const ZEJson& answer) {
  store("ZANearbyData", 1, answer);
  auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 416));
  auto list = ObjectGroupListModelController::open(
      {.table = table, .category = "ZANearbyData", .dataId = 1, .listId = "nearby_people_grid_list"});
  list->displayToOffset(0);
  table->layoutIfNeeded();
  const int rows = table->numberOfRows(0);
  list->removeDataObserver();
  return {std::make_shared<std::pair<decltype(table), decltype(list)>>(table, list), rows};
}

Step feedBanners(const ZEJson& answer) {
  store("ZADynamicBannerData", kUser, answer);
  auto& manager = ZADynamicBannerManager::sharedInstance();
  manager.setDataWithJson(ZEDataManager::sharedInstance()
                              .getZEDataForCategory("ZADynamicBannerData")
                              ->getZEJsonObjectForID(kUser)
                              .getJsonForKey("bannerInfo"));
  auto strip = std::make_shared<ZADynamicBannerView>(gfx::Rect(0, 0, 320, 70));
  strip->setParamArray(manager.getParamArray());
  return {strip, strip->count()};
}

Step groupTopics(const ZEJson& answer) {
  store("ZATeamGetTopicListNew", kGroup, answer);
  auto page = std::make_shared<ZATeamDetailViewController>();
  page->setData(Dictionary::make({{"gid", std::to_string(kGroup)}, {"title", "小组"}}));
  page->view()->setFrame({0, 0, 320, 416});
  page->tableView().reloadData();
  page->tableView().layoutIfNeeded();
  return {page, page->tableView().numberOfRows(0)};
}

struct Screen {
  std::string (*answer)();
  Step (*step)(const ZEJson&);
  const char* category;
  std::int64_t id;
  std::vector<std::string> list;  // the path of the kept list in the store
};

const Screen kScreens[] = {
    {giftsAnswer, giftScreen, "ZAGiftData", kUser, {"list"}},
    {strangersAnswer, nearbyPeople, "ZANearbyData", 1, {"checks"}},
    {bannersAnswer, feedBanners, "ZADynamicBannerData", kUser, {"bannerInfo"}},
    {topicsAnswer, groupTopics, "ZATeamGetTopicListNew", kGroup, {"data", "topic_list"}},
};

void BM_BigAnswerStep(benchmark::State& state) {
  static const auto home = signInToClosedHost("tavelo-bench-big-answers");
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  const Screen& screen = kScreens[state.range(0)];
  const std::string answer = screen.answer();
  // One untimed round first: fonts, pictures and view pools as in a running client.
  screen.step(ZEJson::jsonWithJsonString(answer));
  ZEDataManager::sharedInstance().clearAllMemory();
  base::RunLoop::main().runUntilIdle();
  Step step;
  int rows = 0;
  double heldMB = 0, parseMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeapMeter meter;
    meter.start();
    const auto begin = std::chrono::steady_clock::now();
    auto parsed = std::make_unique<ZEJson>(ZEJson::jsonWithJsonString(answer));
    parseMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    state.ResumeTiming();
    step = screen.step(*parsed);
    state.PauseTiming();
    parsed.reset();
    rows = step.rows;
    base::RunLoop::main().runUntilIdle();
    meter.stop();
    // The reader keeps the memory of large documents for the next one; what the
    // store and the screen hold is what is left without it.
    base::ValueBlock::keepLargeChunks(false);
    heldMB = static_cast<double>(meter.liveBytes()) / (1024.0 * 1024.0);
    state.counters["kept"] = static_cast<double>(listCount(screen.category, screen.id, screen.list));
    step = {};
    ZEDataManager::sharedInstance().clearAllMemory();
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["held_mb"] = heldMB;
  state.counters["answer_mb"] = static_cast<double>(answer.size()) / (1024.0 * 1024.0);
  state.counters["parse_ms"] = parseMs;
}

}  // namespace

BENCHMARK(BM_BigAnswerStep)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
