// The home feed's layout speed and memory.
//
// BM_FeedPageParseAndLayout: parses a 20-item answer of every kind (the sandbox's
// first page) and lays every item out as the list does for new rows: the height
// pass, the drawing pass, and the cell taking the result (its views come back to
// the pool). FreeType metrics; caches warm (pictures in memory, views pooled).
// Goal: median at most 2 ms on one core.
//
// BM_FeedHoldThousandItems: parses 50 such pages (1000 items) and keeps every item
// with its laid-out cell info; reports resident memory. Goal: at most 50 MB.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/ZEJson.h"
#include "feed/ZAFeedCell.h"
#include "feed/ZAFeedModel2UI.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/ImageCache.h"

namespace {

using namespace bench_support;

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-feed");
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
}

std::vector<base::DictionaryRef> layOut(const ZEJson& news, std::vector<std::shared_ptr<ZAFeedCell>>* cells) {
  std::vector<base::DictionaryRef> infos;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(news.count()); ++i) {
    ZEJson item = news.getJsonForIndex(i);
    benchmark::DoNotOptimize(ZAFeedModel2UI::layoutItem(item, ui::IndexPath::forRow(i, 0), 320, true));
    auto info = ZAFeedModel2UI::layoutItem(item, ui::IndexPath::forRow(i, 0), 320, false);
    if (cells) (*cells)[i % cells->size()]->setCellInfo(info);
    infos.push_back(info);
  }
  return infos;
}

void BM_FeedPageParseAndLayout(benchmark::State& state) {
  setUp();
  std::string answer = feedAnswer(1);
  cachePictures(answer);
  std::vector<std::shared_ptr<ZAFeedCell>> cells;
  for (int i = 0; i < 20; ++i) cells.push_back(std::make_shared<ZAFeedCell>());
  // Warm: avatars clipped and cached, views in the pool, texts measured once.
  for (int round = 0; round < 3; ++round) {
    layOut(ZEJson::jsonWithJsonString(answer).getJsonForKey("news"), &cells);
    base::RunLoop::main().runUntilIdle();
  }
  for (auto _ : state) {
    ZEJson json = ZEJson::jsonWithJsonString(answer);
    layOut(json.getJsonForKey("news"), &cells);
  }
  state.counters["items"] = 20;
}

void BM_FeedHoldThousandItems(benchmark::State& state) {
  setUp();
  std::string answer = feedAnswer(50);
  cachePictures(answer);
  double before = residentMegabytes();
  for (auto _ : state) {
    ZEJson json = ZEJson::jsonWithJsonString(answer);
    ZEJson news = json.getJsonForKey("news");
    state.counters["parsed_MB"] = residentMegabytes() - before;
    std::vector<base::DictionaryRef> heights;
    for (std::int32_t i = 0; i < 1000; ++i)
      heights.push_back(
          ZAFeedModel2UI::layoutItem(news.getJsonForIndex(i), ui::IndexPath::forRow(i, 0), 320, true));
    state.counters["heights_MB"] = residentMegabytes() - before;
    auto infos = layOut(news, nullptr);
    base::RunLoop::main().runUntilIdle();
    state.counters["items"] = static_cast<double>(infos.size());
    state.counters["rss_MB"] = residentMegabytes();
    state.counters["rss_growth_MB"] = residentMegabytes() - before;
    benchmark::DoNotOptimize(infos);
  }
}

}  // namespace

BENCHMARK(BM_FeedPageParseAndLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FeedHoldThousandItems)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
