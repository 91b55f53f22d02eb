// The group lists. BM_GroupJoinPatch: the signed-in user's joined, visited,
// category, hot and may-like lists each hold 500 groups and the group's detail is
// held; a join of the last group of every list runs the join patches of the five
// lists and the detail, as the group list screen and the group page do on a join
// answer (each finds its group, marks it and announces the change). Goal: median
// at most 1 ms. BM_GroupListFirstScreen: the category list screen over 500 held
// groups takes its list, reloads its table and lays out the rows of the first
// screen, logos in memory. FreeType metrics. Goal: median at most 2 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamListViewController.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"

namespace {

using namespace bench_support;

constexpr int kGroups = 500;
constexpr std::int64_t kFirstGid = 3000000000LL;

std::string groupsAnswer() {
  std::string items;
  for (int i = 0; i < kGroups; ++i) {
    std::string gid = std::to_string(kFirstGid + i);
    items += (i ? "," : "") + std::string(R"({"gid":")") + gid + R"(","name":"小组)" + gid + R"(","pic":")" +
             kHost + "/pic/s/app/group/team" + gid + R"(_160x160.png","detail":"一起聊聊吧","pnum":)" +
             std::to_string(10 + i) + R"(,"topic_num":)" + std::to_string(i % 40) + R"(,"unread_news":)" +
             std::to_string(i % 120) + R"(,"join":0,"flag":)" + std::to_string(i % 4) + "}";
  }
  return R"({"ret":1,"data":{"group_list":[)" + items + "]}}";
}

void setUp(const char* dir) {
  setenv("http_proxy", kHost, 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / dir);
  ZAConfigs::sharedInstance().setUid(std::to_string(kUser));
  // The screen's own refresh goes to a closed local port: no name to resolve.
  ZAConfigs::sharedInstance().setApiHostStr(kHost);
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
}

void load(const char* category, std::int64_t id, const std::string& answer) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  data->processJson(ZEJson::jsonWithJsonString(answer), ZETask::createWithSender(nullptr, category, 0, id));
}

void BM_GroupJoinPatch(benchmark::State& state) {
  setUp("tavelo-bench-group-join");
  std::string answer = groupsAnswer();
  const char* lists[] = {ZATeamGetMyJoinGroup::kCategory, ZATeamGetHistoryGroup::kCategory,
                         ZATeamGetCategoryGroup::kCategory, ZATeamHotListData::kCategory,
                         ZATeamFavoriteData::kCategory};
  const std::int64_t last = kFirstGid + kGroups - 1;
  for (const char* list : lists) load(list, kUser, answer);
  load(ZATeamCategoryListData::kCategory, kUser, R"({"ret":1,"data":{"first":"1"}})");
  load(ZATeamGetGroupDetail::kCategory, last,
       R"({"ret":1,"data":{"ginfo":{"join":"0","pnum":"12","topic_num":"3"},"bulletin_list":[]}})");
  for (auto _ : state) {
    state.PauseTiming();
    auto join = ZETask::createWithSender(nullptr, ZATeamJoinGroup::kCategory, 0, kUser);
    join->argDict()->set(ZATeamJoinGroup::kGroupIds, std::to_string(last));
    state.ResumeTiming();
    for (std::int64_t gid : ZATeamJoinGroup::groupIds(*join)) {
      ZATeamGetMyJoinGroup::onJoinGroup(join, gid, kUser);
      ZATeamGetHistoryGroup::onJoinGroup(join, gid, kUser);
      ZATeamGetCategoryGroup::onJoinGroup(join, gid, kUser);
      ZATeamHotListData::onJoinGroup(join, gid, kUser);
      ZATeamFavoriteData::onJoinGroup(join, gid, kUser);
      ZATeamGetGroupDetail::onJoinGroup(join, gid);
    }
    state.PauseTiming();
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
}

void BM_GroupListFirstScreen(benchmark::State& state) {
  setUp("tavelo-bench-group-list");
  std::string answer = groupsAnswer();
  cachePictures(answer);
  load(ZATeamGetCategoryGroup::kCategory, kUser, answer);
  auto data = base::Value(base::Dictionary::make(
      {{"title", "兴趣爱好"}, {"uid", std::to_string(kUser)}, {"cateid", "1"}, {"type", 2}}));
  auto answered = ZETask::createWithSender(nullptr, ZATeamGetCategoryGroup::kCategory, 0, kUser);
  int rows = 0, shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = std::make_shared<ZATeamListViewController>();
    screen->setData(data);
    screen->view();
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
    screen->requestSuccessForTask(answered);
    screen->tableView().layoutIfNeeded();
    state.PauseTiming();
    rows = screen->tableView().numberOfRows(0);
    shown = static_cast<int>(screen->tableView().visibleCells().size());
    screen->widgetDidPop();
    screen.reset();
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["first_screen_rows"] = shown;
}

}  // namespace

BENCHMARK(BM_GroupJoinPatch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GroupListFirstScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
