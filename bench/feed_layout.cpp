// The home feed's layout speed and memory, on answers whose texts are all new (the
// first page's items with every text rewritten, bench/BenchSupport.h), so that no
// text is measured from an earlier answer's cache.
//
// BM_FeedPageParseAndLayout: parses a 20-item answer of every kind and lays every
// item out as the list does for new rows: the height pass, the drawing pass, and the
// cell taking the result (its views come back to the pool). FreeType metrics; every
// iteration a page of its own, none repeated within the run; pictures in memory and
// views pooled. Goal: median at most 2 ms on one core.
//
// BM_FeedHoldThousandItems: parses 50 such pages (1000 items) and keeps every item
// with its laid-out cell info; several samples, each with answers of its own, and
// the median of the bytes the cell infos hold per item (what the layout left
// allocated and letting go of the infos gave back), and the resident growth of the
// first sample (the later ones reuse its pages). Goals: at most 50 MB; one item at
// most 4 KB.
//
// BM_TopicFeedPageAndThousandItems: the items as a topic's feed, fifty pages with texts
// of their own: each page goes through the topic feed's category (the first replaces,
// the next 49 append, each page of the topic the list holds), every page's new items
// are laid out as they arrive, and the 1,000 stay held with their cell info. Reports the time of one page
// (goal: as the home feed, 2 ms) and the resident memory of the whole (goal: 50 MB).
//
// BM_ReleaseLaidOutItems: lays out 1,000 or 10,000 items as the list's drawing pass
// does and keeps them, no row showing them (each page's pictures have addresses of
// their own, so whatever a layout starts loading is still loading), and times letting
// go of all of them. Several samples, each with answers of its own; medians. Goal: at
// most 50 ms of processor time for 10,000, growing linearly.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Interleaved.h"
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

constexpr int kPageIterations = 100;
constexpr int kPageRepetitions = 5;

// One 20-item page per iteration of every repetition, every one with texts of its own.
const std::vector<std::string>& newPages() {
  static const std::vector<std::string> pages = [] {
    std::vector<std::string> out;
    for (int p = 0; p < kPageIterations * kPageRepetitions + 3; ++p)
      out.push_back(newTextsAnswer(1, 7000 + static_cast<std::uint32_t>(p)));
    return out;
  }();
  return pages;
}

void BM_FeedPageParseAndLayout(benchmark::State& state) {
  setUp();
  const auto& pages = newPages();
  static std::size_t next = 0;
  cachePictures(pages[0]);
  std::vector<std::shared_ptr<ZAFeedCell>> cells;
  for (int i = 0; i < 20; ++i) cells.push_back(std::make_shared<ZAFeedCell>());
  // Warm: avatars clipped and cached, views in the pool; the texts of these pages
  // are not laid out again.
  for (; next < 3; ++next) {
    layOut(ZEJson::jsonWithJsonString(pages[next]).getJsonForKey("news"), &cells);
    base::RunLoop::main().runUntilIdle();
  }
  for (auto _ : state) {
    if (next >= pages.size()) {
      state.SkipWithError("more iterations than new pages");
      break;
    }
    ZEJson json = ZEJson::jsonWithJsonString(pages[next++]);
    layOut(json.getJsonForKey("news"), &cells);
  }
  state.counters["items"] = 20;
}

// The median of the samples.
double medianOf(std::vector<double> samples) { return median(samples); }

constexpr int kHoldSamples = 5;

void BM_FeedHoldThousandItems(benchmark::State& state) {
  setUp();
  std::vector<double> growth, itemBytes;
  std::uint32_t seed = 9000;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string answer = newTextsAnswer(50, seed++);
    cachePictures(answer);
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
    double before = residentMegabytes();
    ZEJson json = ZEJson::jsonWithJsonString(answer);
    ZEJson news = json.getJsonForKey("news");
    std::vector<base::DictionaryRef> heightInfos;
    for (std::int32_t i = 0; i < 1000; ++i)
      heightInfos.push_back(
          ZAFeedModel2UI::layoutItem(news.getJsonForIndex(i), ui::IndexPath::forRow(i, 0), 320, true));
    HeapMeter meter;
    meter.start();
    auto infos = layOut(news, nullptr);
    base::RunLoop::main().runUntilIdle();
    meter.stop();
    growth.push_back(residentMegabytes() - before);
    const std::size_t held = meter.liveBytes();
    state.counters["items"] = static_cast<double>(infos.size());
    infos.clear();
    base::RunLoop::main().runUntilIdle();
    itemBytes.push_back(static_cast<double>(held - std::min(held, meter.liveBytes())) / 1000);
    state.counters["rss_MB"] = residentMegabytes();
  }
  // Only the first sample takes fresh pages: the later ones reuse what it let go of.
  if (!growth.empty()) state.counters["rss_growth_MB_first"] = growth.front();
  state.counters["item_KB"] = medianOf(itemBytes) / 1024;
  if (!itemBytes.empty())
    state.counters["item_KB_max"] = *std::max_element(itemBytes.begin(), itemBytes.end()) / 1024;
}

// A feed answer of `pages` pages whose pictures are all new and whose texts are
// new: each page's picture addresses carry a folder of the sample's and the page's
// own, so no two pages share a picture.
std::string uncachedAnswer(int pages, int sample) {
  const std::string picture = std::string(kHost) + "/pic/";
  const std::string folder = picture + "release" + std::to_string(sample) + "-";
  return newTextsAnswer(pages, 11000 + static_cast<std::uint32_t>(sample),
                        [&](const std::string& item, int p) {
                          return base::replaceAll(item, picture, folder + std::to_string(p) + "/");
                        });
}

// The calling thread's processor time: what the release costs, however busy the
// shared machine is.
double threadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Out of line, so that a profiler sees the release as one function.
[[gnu::noinline]] void releaseItems(std::vector<base::DictionaryRef>& infos) { infos.clear(); }

void BM_ReleaseLaidOutItems(benchmark::State& state) {
  setUp();
  const auto count = static_cast<int>(state.range(0));
  static int sample = 0;
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string answer = uncachedAnswer(count / 20, sample++);
    std::vector<base::DictionaryRef> infos;
    {
      ZEJson json = ZEJson::jsonWithJsonString(answer);
      const ZEJson& news = json.getJsonForKey("news");
      for (std::int32_t i = 0; i < static_cast<std::int32_t>(news.count()); ++i)
        infos.push_back(
            ZAFeedModel2UI::layoutItem(news.getJsonForIndex(i), ui::IndexPath::forRow(i, 0), 320, false));
    }
    state.counters["loads"] = static_cast<double>(ui::ImageDownloader::shared().loadCount());
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    releaseItems(infos);
    cpu.push_back(threadCpuSeconds() - cpuStart);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  state.counters["release_ms"] = 1000 * medianOf(wall);
  state.counters["release_cpu_ms"] = 1000 * medianOf(cpu);
  state.counters["release_cpu_ms_max"] = 1000 * *std::max_element(cpu.begin(), cpu.end());
  state.counters["release_us_per_item"] = 1e6 * medianOf(wall) / count;
}

void BM_TopicFeedPageAndThousandItems(benchmark::State& state) {
  setUp();
  cachePictures(feedAnswer(1));
  auto& feed = *ZEDataManager::sharedInstance().getZEDataForCategory(ZASearchTopicData::kCategory);
  constexpr std::int64_t kOwner = 7;
  // Fifty pages of the topic, each with texts of its own.
  std::vector<std::string> pages;
  for (std::uint32_t p = 0; p < 50; ++p)
    pages.push_back(base::replaceAll(newTextsAnswer(1, 13000 + p), R"("hasmore":1,)",
                                     R"("hasmore":1,"topic":"#话题#",)"));
  double before = residentMegabytes(), pageSeconds = 0;
  for (auto _ : state) {
    std::vector<base::DictionaryRef> infos;
    for (int p = 0; p < 50; ++p) {
      auto start = std::chrono::steady_clock::now();
      auto task = ZETask::createWithSender(nullptr, std::string_view(ZASearchTopicData::kCategory), p ? 1 : 0,
                                           kOwner);
      // A next page joins the list only when it is of the topic the list holds.
      task->setArgDict(base::Dictionary::make({{ZASearchTopicData::kArgTopic, "#话题#"}}));
      feed.processRawDataZEJson(ZEJson::jsonWithJsonString(pages[static_cast<std::size_t>(p)]), task);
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
    ->Iterations(kPageIterations)
    ->Repetitions(kPageRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FeedHoldThousandItems)->Unit(benchmark::kMillisecond)->Iterations(kHoldSamples);
BENCHMARK(BM_TopicFeedPageAndThousandItems)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReleaseLaidOutItems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
