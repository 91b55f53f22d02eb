// The nearby people as a grid: BM_NearbyGridFirstScreen binds the grid list
// controller ("nearby_people_grid_list", four avatars a row) to a 320 x 416 table
// over a strangers' list of 240 people (the own row first), as the people tab does
// when it appears, and times the table's first layout: the list cut into rows, every
// row's height kept, the rows of the first screen laid out with their avatars and
// distance strips. Avatars are in memory and views pooled, as after the first look.
// FreeType metrics. Goal: median at most 2 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ObjectGroupListModelController.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/TableView.h"

namespace {

using namespace bench_support;

// 240 check-ins with their users; the first user is the signed-in one.
std::string strangersAnswer() {
  std::string checks, users = R"({"uid":10001,"name":"我","logo":")" + std::string(kHost) +
                              R"(/pic/s/f/zozododo3/avatar/10001.png","gender":0,"online":2,"state":""})";
  for (int i = 0; i < 239; ++i) {
    std::string uid = std::to_string(30001 + i);
    checks += (i ? "," : "") + std::string(R"({"uid":")") + uid + R"(","ctime":1700000000,"distance":)" +
              std::to_string(40 * (i + 1)) + "}";
    users += R"(,{"uid":)" + uid + R"(,"name":"路人)" + uid + R"(","logo":")" + kHost +
             "/pic/s/f/zozododo3/avatar/" + uid + R"(.png","gender":)" + std::to_string(i % 2) +
             R"(,"online":0,"state":"今天天气真好"})";
  }
  return R"({"ret":1,"total":240,"checks":[)" + checks + R"(],"users":[)" + users + "]}";
}

void loadAnswer(const std::string& answer) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory("ZANearbyData");
  data->processJson(ZEJson::jsonWithJsonString(answer),
                    ZETask::createWithSender(nullptr, "ZANearbyData", 0, 1));
}

std::shared_ptr<ObjectGroupListModelController> open(const std::shared_ptr<ui::TableView>& table) {
  auto list = ObjectGroupListModelController::open(
      {.table = table, .category = "ZANearbyData", .dataId = 1, .listId = "nearby_people_grid_list"});
  list->displayToOffset(0);
  return list;
}

void BM_NearbyGridFirstScreen(benchmark::State& state) {
  setenv("http_proxy", kHost, 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-nearby");
  ZAConfigs::sharedInstance().setUid(std::string("10001"));
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  std::string answer = strangersAnswer();
  cachePictures(answer);
  auto seen = timeListFirstScreen(
      state, [&] { loadAnswer(answer); }, [](const auto& table) { return open(table); });
  state.counters["rows"] = seen.rows;
  state.counters["first_screen_rows"] = seen.shown;
}

}  // namespace

BENCHMARK(BM_NearbyGridFirstScreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
