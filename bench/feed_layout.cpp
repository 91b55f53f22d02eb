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
//
// BM_TopicFeedPageAndThousandItems: the same items as a topic's feed: each page goes
// through the topic feed's category (the first replaces, the next 49 append), every
// page's new items are laid out as they arrive, and the 1,000 stay held with their
// cell info. Reports the time of one page (goal: as the home feed, 2 ms) and the
// resident memory of the whole (goal: 50 MB).
//
// BM_ReleaseLaidOutItems: lays out 1,000 or 10,000 items into cells of their own,
// every picture still loading (each page's pictures have addresses of their own),
// and times letting go of all of them: each view cancels its pending calls and
// loads on the way. Goal: at most 100 ms for 10,000, growing linearly.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "feed/ZAFeedCell.h"
#include "feed/ZAFeedModel2UI.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "square/ZASearchTopicData.h"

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

// A feed answer of `pages` pages whose pictures are all new: each page's addresses
// carry the page's own folder, so no two pages share a picture.
std::string uncachedAnswer(int pages) {
  std::string text = R"({"ret":1,"hasmore":1,"sign":"s","news":[)";
  const std::string picture = std::string(kHost) + "/pic/";
  for (int p = 0; p < pages; ++p) {
    const std::string own = picture + "release" + std::to_string(p) + "/";
    for (std::size_t i = 0; i < firstPageItems().size(); ++i)
      text += (p || i ? "," : "") + base::replaceAll(firstPageItems()[i], picture, own);
  }
  return text + "]}";
}

// The calling thread's processor time: what the release costs, however busy the
// shared machine is.
double threadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Out of line, so that a profiler sees the release as one function.
[[gnu::noinline]] void releaseCells(std::vector<std::shared_ptr<ZAFeedCell>>& cells) { cells.clear(); }

void BM_ReleaseLaidOutItems(benchmark::State& state) {
  setUp();
  const auto count = static_cast<int>(state.range(0));
  const std::string answer = uncachedAnswer(count / 20);
  double releaseSeconds = 0, releaseCpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::shared_ptr<ZAFeedCell>> cells;
    {
      ZEJson json = ZEJson::jsonWithJsonString(answer);
      const ZEJson& news = json.getJsonForKey("news");
      for (std::int32_t i = 0; i < static_cast<std::int32_t>(news.count()); ++i) {
        auto cell = std::make_shared<ZAFeedCell>();
        cell->setCellInfo(
            ZAFeedModel2UI::layoutItem(news.getJsonForIndex(i), ui::IndexPath::forRow(i, 0), 320, false));
        cells.push_back(std::move(cell));
      }
    }
    state.counters["loads"] = static_cast<double>(ui::ImageDownloader::shared().loadCount());
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    releaseCells(cells);
    releaseCpuSeconds += threadCpuSeconds() - cpuStart;
    releaseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  state.counters["release_ms"] = 1000 * releaseSeconds / static_cast<double>(state.iterations());
  state.counters["release_cpu_ms"] = 1000 * releaseCpuSeconds / static_cast<double>(state.iterations());
  state.counters["release_us_per_item"] =
      1e6 * releaseSeconds / static_cast<double>(state.iterations()) / count;
}

void BM_TopicFeedPageAndThousandItems(benchmark::State& state) {
  setUp();
  const std::string answer = feedAnswer(1);
  cachePictures(answer);
  auto& feed = *ZEDataManager::sharedInstance().getZEDataForCategory(ZASearchTopicData::kCategory);
  constexpr std::int64_t kOwner = 7;
  const std::string page = base::replaceAll(answer, R"("hasmore":1,)", R"("hasmore":1,"topic":"#话题#",)");
  double before = residentMegabytes(), pageSeconds = 0;
  for (auto _ : state) {
    std::vector<base::DictionaryRef> infos;
    for (int p = 0; p < 50; ++p) {
      auto start = std::chrono::steady_clock::now();
      auto task = ZETask::createWithSender(nullptr, std::string_view(ZASearchTopicData::kCategory), p ? 1 : 0,
                                           kOwner);
      feed.processRawDataZEJson(ZEJson::jsonWithJsonString(page), task);
      ZEJson news = feed.objectListDataForID(kOwner);
      for (auto i = static_cast<std::int32_t>(infos.size()); i < static_cast<std::int32_t>(news.count());
           ++i) {
        benchmark::DoNotOptimize(
            ZAFeedModel2UI::layoutItem(news.getJsonForIndex(i), ui::IndexPath::forRow(i, 0), 320, true));
        infos.push_back(
            ZAFeedModel2UI::layoutItem(news.getJsonForIndex(i), ui::IndexPath::forRow(i, 0), 320, false));
      }
      pageSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    base::RunLoop::main().runUntilIdle();
    state.counters["items"] = static_cast<double>(infos.size());
    state.counters["rss_MB"] = residentMegabytes();
    state.counters["rss_growth_MB"] = residentMegabytes() - before;
    benchmark::DoNotOptimize(infos);
  }
  state.counters["page_ms"] = 1000 * pageSeconds / 50 / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_FeedPageParseAndLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FeedHoldThousandItems)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TopicFeedPageAndThousandItems)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReleaseLaidOutItems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
