// The profile page and its visitor grid.
//
// BM_OwnProfileFirstScreen pushes the signed-in user's own page ("ZAMyProfileViewController")
// onto a widget stack of 320 x 460 in a window, with the answers it reads held in
// memory as after an earlier visit (the user's feed with its header summary and 20
// items of every kind, the user information, 20 visitors), and times the push up to
// the first screen laid out: the header filled from its stores (name line,
// signature, counters, level, visitor avatars) and the feed's rows measured and
// the first screen's rows laid out. The refreshes the page asks for go to a host
// that never answers. Pictures are in memory and views pooled; FreeType metrics.
// Goal: median at most 3 ms.
//
// BM_VisitorGrid binds the grouped list controller ("profile_visitor_list") to a
// 320 x 416 table over the visitor store holding 1,000 visitors, as the visitor
// screen does when it appears, and times grouping the visitors into rows of four
// and the table's first layout. Goal: median at most 2 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "ScreenStack.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ObjectGroupListModelController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "profile/ZAProfileViewController.h"

namespace {

using namespace bench_support;

constexpr int kVisitors = 1000;

std::string avatar(int i) { return std::string(kHost) + "/pic/avatar/v" + std::to_string(i) + ".png"; }

base::Value visitor(int i) {
  return base::Dictionary::make({{"uid", 3000000000LL + i},
                                 {"name", "来访者" + std::to_string(i)},
                                 {"icon120", avatar(i)},
                                 {"type", 0},
                                 {"gender", i % 2},
                                 {"online", i % 3 == 0 ? 1 : 0},
                                 {"time", 1700000000LL - 60LL * i}});
}

void store(const char* category, std::int64_t id, const base::Value& answer) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!data) std::abort();
  auto task = ZETask::createWithSender(nullptr, std::string_view(category), 0, id);
  data->processJson(ZEJson::jsonWithObject(answer.deepCopy()), task);
}

void storeVisitors(std::int64_t id, int count) {
  auto list = base::Array::make();
  for (int i = 0; i < count; ++i) list->push(visitor(i));
  store("ZAProfileVisitorData", id,
        base::Dictionary::make({{"ret", 1}, {"total", count}, {"allvcount", count * 3}, {"userlist", list}}));
}

// The own page's answers, as a fresh visit finds them: feed items without kept heights.
void storeOwnPage(const base::Value& feed, const base::Value& info) {
  store("ZAProfileDynamicData", kUser, feed);
  store("ZAUserInformationData", kUser, info);
  storeVisitors(kUser, 20);
}

base::Value ownFeed() {
  base::Value feed = ZEJson::jsonWithJsonString(feedAnswer()).json();
  auto& d = *feed.dictionaryValue();
  d.set("logo", avatar(0));
  d.set("note", "今天也要开心 [微笑] 去看海");
  d.set("gender", 1);
  d.set("city", "杭州");
  d.set("constellation", "双鱼座");
  d.set("cover", base::Dictionary::make({{"url", std::string(kHost) + "/pic/cover/1.png"}}));
  d.set("new_photo", std::string(kHost) + "/pic/photo/p1.png");
  d.set("applist", base::Array::make({base::Dictionary::make({{"aid", 1}, {"num", 128}}),
                                      base::Dictionary::make({{"aid", 2}, {"num", 25}}),
                                      base::Dictionary::make({{"aid", 1018}, {"num", 40}}),
                                      base::Dictionary::make({{"aid", 1088}, {"num", 7}})}));
  d.set("join_bbs_num", 3);
  d.set("friendnum", 86);
  return feed;
}

base::Value ownInfo() {
  auto user = base::Dictionary::make(
      {{"uid", static_cast<long long>(kUser)},
       {"flogo120", avatar(0)},
       {"state", "今天也要开心 [微笑] 去看海"},
       {"gender", 1},
       {"city", "杭州"},
       {"astro", "双鱼座"},
       {"upgrade_info",
        base::Dictionary::make({{"level", 12},
                                {"title", "资深桔友"},
                                {"image", base::Dictionary::make({{"large", avatar(1)}})}})}});
  return base::Dictionary::make({{"ret", 1}, {"friends", base::Array::make({user})}});
}

void BM_OwnProfileFirstScreen(benchmark::State& state) {
  setenv("http_proxy", kHost, 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-profile");
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  auto& configs = ZAConfigs::sharedInstance();
  configs.setApiHostStr(kHost);
  configs.setConsumerKey("bench-key");
  configs.setConsumerSecret("bench-secret");
  configs.setupOAuthSuccesWithToken("bench-token", "bench-secret", std::to_string(kUser));
  base::Value feed = ownFeed();
  base::Value info = ownInfo();
  cachePictures(feedAnswer());
  for (int i = 0; i < 20; ++i) ui::ImageCache::shared().storeImage(avatar(i), gfx::Image::create(120, 120));

  auto screens = bench_support::screenStack("ZAMyProfileViewController", "ZAProfileViewController");
  auto& stack = screens.stack;
  auto& root = screens.root;
  auto entry = base::Dictionary::make(
      {{"UNIVIEW_USER_UID", static_cast<long long>(kUser)}, {"UNIVIEW_USER_NAME", "桔瓦小演示"}});
  std::shared_ptr<ZAProfileViewController> page;
  auto openPage = [&] {
    stack->pushWidget(root.get(), "ZAMyProfileViewController", entry, false);
    page = std::dynamic_pointer_cast<ZAProfileViewController>(stack->currentWidget());
    if (!page || !page->tableView()) std::abort();
    page->tableView()->layoutIfNeeded();
  };
  auto closePage = [&] {
    stack->popWidget(page.get(), false);
    page.reset();
    // The failed refreshes come back; the stores keep what they held.
    ZEEngine::sharedInstance().cancelAllNetWork();
    base::RunLoop::main().runUntilIdle();
  };
  for (int round = 0; round < 3; ++round) {  // texts measured, views into the pools
    storeOwnPage(feed, info);
    openPage();
    closePage();
  }
  int rows = 0, shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    storeOwnPage(feed, info);
    state.ResumeTiming();
    openPage();
    state.PauseTiming();
    rows = page->tableView()->numberOfRows(0);
    shown = static_cast<int>(page->tableView()->visibleCells().size());
    closePage();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["first_screen_rows"] = shown;
}

void BM_VisitorGrid(benchmark::State& state) {
  constexpr std::int64_t kVisited = 77;
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-visitors");
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  for (int i = 0; i < 40; ++i) ui::ImageCache::shared().storeImage(avatar(i), gfx::Image::create(120, 120));
  auto bind = [](const std::shared_ptr<ui::TableView>& table) {
    auto list = ObjectGroupListModelController::open({.table = table,
                                                      .category = "ZAProfileVisitorData",
                                                      .dataId = kVisited,
                                                      .listId = "profile_visitor_list"});
    list->displayToOffset(0);
    table->layoutIfNeeded();
    return list;
  };
  for (int round = 0; round < 3; ++round) {  // views into the pools
    storeVisitors(kVisited, kVisitors);
    auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 416));
    bind(table)->removeDataObserver();
    base::RunLoop::main().runUntilIdle();
  }
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    storeVisitors(kVisited, kVisitors);
    auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 416));
    state.ResumeTiming();
    auto list = bind(table);
    state.PauseTiming();
    rows = table->numberOfRows(0);
    list->removeDataObserver();
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

}  // namespace

BENCHMARK(BM_OwnProfileFirstScreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_VisitorGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
