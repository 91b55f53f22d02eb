// Lays out 1000 generated feed texts (Chinese, Latin words, faces, links, mentions,
// topics) 300 points wide with the FreeType measurer, one text at a time, and reports
// the median time per text next to the median time HarfBuzz takes to shape the same
// texts' characters alone, and the median ratio of the two per text (goal at most
// 2.5) with its spread. Each round starts from fresh measurers, so shaping is never
// served from an earlier round's cache (as in a feed, each text is new).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "layout/RichText.h"
#include "layout/ZEFace.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"

namespace {

using base::Dictionary;
using base::Value;

const char* kChinese[] = {"今天天气很好",   "我们一起去公园散步",   "周末的电影真好看", "刚刚吃了一碗牛肉面",
                          "明天要早起上班", "这家咖啡店的蛋糕不错", "大家新年快乐",     "终于把作业写完了",
                          "下雨了记得带伞", "好久不见甚是想念"};
const char* kLatin[] = {"hello",  "Summer", "Palace", "coffee", "weekend",
                        "iPhone", "OK",     "2024",   "100%",   "WiFi"};
const char* kFaces[] = {"(#微笑)", "(#大笑)", "(#害羞)", "(#可爱)", "(#鼓掌)"};

struct Corpus {
  std::vector<base::ArrayRef> segments;
  std::vector<std::string> plain;  // the characters each text shows, for the shaping baseline
};

Corpus makeCorpus(std::size_t count) {
  std::mt19937 rng(20241214);
  auto pick = [&](auto& table) { return table[rng() % (sizeof(table) / sizeof(table[0]))]; };
  Corpus c;
  for (std::size_t n = 0; n < count; ++n) {
    auto segs = base::Array::make();
    std::string plain;
    int pieces = 4 + static_cast<int>(rng() % 6);
    for (int p = 0; p < pieces; ++p) {
      switch (rng() % 8) {
        case 0:
        case 1:
        case 2: {
          std::string t = std::string(pick(kChinese)) + "，" + pick(kLatin) + " " + pick(kLatin) + "！";
          segs->push(Dictionary::make({{"t", 1}, {"c", t}}));
          plain += t;
          break;
        }
        case 3:
          segs->push(Dictionary::make({{"t", 6}, {"c", pick(kFaces)}}));
          break;
        case 4: {
          segs->push(Dictionary::make({{"t", 1}, {"c", "@"}}));
          std::string name = std::string("用户") + std::to_string(rng() % 1000);
          segs->push(Dictionary::make(
              {{"t", 2},
               {"c",
                Dictionary::make({{"uid", static_cast<long long>(rng())}, {"name", name}, {"type", 0}})}}));
          plain += "@" + name;
          break;
        }
        case 5:
          segs->push(Dictionary::make(
              {{"t", 3},
               {"c", Dictionary::make({{"title", "网页链接"}, {"link", "http://example.com/a"}})}}));
          plain += "网页链接";
          break;
        case 6: {
          std::string topic = std::string("#") + pick(kChinese) + "#";
          segs->push(Dictionary::make({{"t", 8}, {"c", topic}}));
          plain += topic;
          break;
        }
        default: {
          std::string t = std::string(" ") + pick(kLatin) + " " + pick(kLatin) + " " + pick(kLatin) + " ";
          segs->push(Dictionary::make({{"t", 1}, {"c", t}}));
          plain += t;
        }
      }
    }
    c.segments.push_back(segs);
    c.plain.push_back(plain);
  }
  return c;
}

std::shared_ptr<gfx::FreeTypeTextMeasurer> freshMeasurer(const gfx::Font& font) {
  auto m = std::make_shared<gfx::FreeTypeTextMeasurer>();
  (void)m->width(font, std::string_view("warm 字体 up"));  // loads the font files
  return m;
}

// One side each, out of line so that a profiler sees each as one function.
[[gnu::noinline]] unsigned layOutOne(const base::ArrayRef& segments, const gfx::Font& font) {
  RichText rt{Value(segments)};
  unsigned n = 0;
  auto elements = rt.generateElements({10, 0, 300, 0}, nullptr, font, gfx::Color::black(), 0, &n);
  benchmark::DoNotOptimize(elements);
  return n;
}

[[gnu::noinline]] void shapeOne(gfx::FreeTypeTextMeasurer& shaper, const gfx::Font& font,
                                const std::string& text) {
  auto clusters = shaper.clusters(font, text);
  benchmark::DoNotOptimize(clusters);
}

// Each text is laid out and shaped in turns (bench/Interleaved.h); every round of
// texts starts from fresh measurers on both sides.
void BM_RichTextLayout(benchmark::State& state) {
  static const Corpus corpus = makeCorpus(1000);
  const gfx::Font font = gfx::Font::systemFont(15);
  bench_support::Interleaved rounds;
  std::size_t lines = 0;
  for (auto _ : state) {
    gfx::TextMeasurer::Scope scope(freshMeasurer(font));
    auto shaper = freshMeasurer(font);
    for (std::size_t i = 0; i < corpus.segments.size(); ++i)
      rounds.round([&] { lines += layOutOne(corpus.segments[i], font); },
                   [&] { shapeOne(*shaper, font, corpus.plain[i]); });
  }
  rounds.report(state, "median_layout", "median_shape");
  state.counters["layout_to_shape"] = rounds.ratio();
  state.counters["lines_per_text"] = static_cast<double>(lines) / static_cast<double>(rounds.rounds());
}
BENCHMARK(BM_RichTextLayout)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
