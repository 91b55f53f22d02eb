// Text measuring speed with the FreeType backend: 10,000 mixed Chinese/Latin strings
// measured once each (nothing cached), again (all cached), their clusters, and the
// prefix pattern of line breaking (each run re-measured as it grows) over 1000 texts.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/gfx/FreeTypeTextMeasurer.h"

namespace {

std::vector<std::string> mixedStrings(std::size_t count) {
  static const char* const kWords[] = {"今天",  "天气",  "很好",  "Tavelo", "的",     "朋友",
                                       "photo", "2012",  "，",    "分享",   "了",     "一张",
                                       "照片",  "hello", "world", "！",     "@小明 ", "#话题#"};
  std::vector<std::string> out;
  out.reserve(count);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    std::string s;
    int words = 4 + static_cast<int>(i % 12);
    for (int w = 0; w < words; ++w) {
      seed = seed * 1103515245 + 12345;
      s += kWords[(seed >> 16) % std::size(kWords)];
    }
    s += std::to_string(i);  // every string distinct
    out.push_back(std::move(s));
  }
  return out;
}

void BM_MeasureUncached(benchmark::State& state) {
  auto strings = mixedStrings(10000);
  gfx::Font font = gfx::Font::systemFont(15);
  for (auto _ : state) {
    state.PauseTiming();
    auto measurer = std::make_unique<gfx::FreeTypeTextMeasurer>();
    measurer->width(font, "warm up 字");  // loads the font files
    state.ResumeTiming();
    double total = 0;
    for (const auto& s : strings) total += measurer->width(font, s);
    benchmark::DoNotOptimize(total);
    state.PauseTiming();
    measurer.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * strings.size());
}
BENCHMARK(BM_MeasureUncached)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MeasureCached(benchmark::State& state) {
  auto strings = mixedStrings(10000);
  gfx::Font font = gfx::Font::systemFont(15);
  gfx::FreeTypeTextMeasurer measurer;
  for (const auto& s : strings) measurer.width(font, s);
  for (auto _ : state) {
    double total = 0;
    for (const auto& s : strings) total += measurer.width(font, s);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * strings.size());
}
BENCHMARK(BM_MeasureCached)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Clusters of each text, as line breaking reads them once per text to get prefix widths.
void BM_ClustersCached(benchmark::State& state) {
  auto strings = mixedStrings(10000);
  gfx::Font font = gfx::Font::systemFont(15);
  gfx::FreeTypeTextMeasurer measurer;
  for (const auto& s : strings) measurer.clusters(font, s);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& s : strings) total += measurer.clusters(font, s).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * strings.size());
}
BENCHMARK(BM_ClustersCached)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the typesetter does: every text run is measured again after each character.
void BM_LineBreakingPrefixes(benchmark::State& state) {
  auto strings = mixedStrings(1000);
  gfx::Font font = gfx::Font::systemFont(15);
  for (auto _ : state) {
    state.PauseTiming();
    auto measurer = std::make_unique<gfx::FreeTypeTextMeasurer>();
    measurer->width(font, "warm up 字");
    state.ResumeTiming();
    double total = 0;
    for (const auto& s : strings)
      for (std::size_t end = 1; end <= s.size(); ++end)
        if (end == s.size() || (static_cast<unsigned char>(s[end]) & 0xC0) != 0x80)
          total += measurer->width(font, std::string_view(s).substr(0, end));
    benchmark::DoNotOptimize(total);
    state.PauseTiming();
    measurer.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LineBreakingPrefixes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
