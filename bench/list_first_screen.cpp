// Opening a list: BM_ListFirstScreen binds a paged list controller ("dynamic_list")
// to a 320 x 416 table over the home feed's data holding a cached answer of 20 items
// of every kind (rich text, faces, pictures), as a list screen does when it appears
// at its saved offset, and times the table's first layout: every row's height
// measured and kept in its item, and the rows of the first screen laid out and
// placed. The items start without kept heights each time; pictures are in memory
// and views pooled, as after the first screen of a running client. FreeType metrics.
// Goal: median at most 2 ms (an eighth of a 60 Hz frame).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ObjectListModelController.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TableView.h"

namespace {

using namespace bench_support;

// The answer into the feed's store, as a fresh cache load: items without kept heights.
void loadAnswer(const std::string& answer) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory("DynamicData");
  auto task = ZETask::createWithSender(nullptr, "DynamicData", 0, kUser);
  data->processJson(ZEJson::jsonWithJsonString(answer), task);
}

std::shared_ptr<ObjectListModelController> open(const std::shared_ptr<ui::TableView>& table) {
  auto list = ObjectListModelController::open(
      {.table = table, .category = "DynamicData", .dataId = kUser, .listId = "dynamic_list"});
  list->displayToOffset(0);
  return list;
}

void BM_ListFirstScreen(benchmark::State& state) {
  setenv("http_proxy", kHost, 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-list");
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  std::string answer = feedAnswer();
  cachePictures(answer);
  auto seen = timeListFirstScreen(
      state, [&] { loadAnswer(answer); }, [](const auto& table) { return open(table); });
  state.counters["rows"] = seen.rows;
  state.counters["first_screen_rows"] = seen.shown;
}

}  // namespace

BENCHMARK(BM_ListFirstScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
