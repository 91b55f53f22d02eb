// Typesetting feed text with the FreeType measurer against HarfBuzz shaping the
// same characters alone, text by text in turns (bench/Interleaved.h), reporting the
// median time per text on each side and the median ratio per text with its spread.
// The peer is HarfBuzz by itself: each text split into runs of one font file and one
// script, as the layout picks faces, and every run shaped with hb_shape at the
// layout's size, nothing kept from one text to the next. The layout starts each
// round of 1,000 texts from a fresh measurer, so its shaping is never served from
// an earlier round's cache (within a round it keeps what it shaped, as in a feed).
//
// BM_RichTextLayoutDiverse: texts like a real feed's, every one new: phrases of 6-12
// characters drawn from 6,000 Han characters, random Latin words, faces, mentions,
// links and topics, no text repeated within the run. Goal: ratio at most 2.0.
//
// BM_RichTextLayoutWarmText: 1,000 texts built from ten Chinese phrases and ten
// Latin words, so that after a few texts every segment the measurer shapes is one it
// has seen: what laying out warm text costs. For comparison with earlier figures,
// `vs_clusters_*` times the measurer's own clusters() as the peer, its segment cache
// warm from the round's earlier texts: that is not HarfBuzz alone.

#include <benchmark/benchmark.h>
#include <hb.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "Interleaved.h"
#include "layout/RichText.h"
#include "layout/ZEFace.h"
#include "platform/gfx/FontTable.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/gfx/Utf8.h"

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

// The words a corpus is made of.
struct Words {
  virtual ~Words() = default;
  virtual std::string chinese() = 0;  // a phrase
  virtual std::string latin() = 0;    // a word
  virtual std::string name() = 0;     // a user's name
};

// Ten phrases and ten words, over and over.
struct FewWords : Words {
  explicit FewWords(std::mt19937& rng) : rng(rng) {}
  template <std::size_t N>
  const char* pick(const char* const (&table)[N]) {
    return table[rng() % N];
  }
  std::string chinese() override { return pick(kChinese); }
  std::string latin() override { return pick(kLatin); }
  std::string name() override { return std::string("用户") + std::to_string(rng() % 1000); }
  std::mt19937& rng;
};

// Phrases of 6-12 characters drawn from 6,000 Han characters, Latin words of random
// letters, names of two or three Han characters.
struct ManyWords : Words {
  explicit ManyWords(std::mt19937& rng) : rng(rng) {
    // Every third code point from U+4E00: 6,000 characters across the common block.
    for (char32_t c = 0x4E00; han.size() < 6000; c += 3) han.push_back(c);
  }
  std::string hanText(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) gfx::utf::appendUtf8(out, han[rng() % han.size()]);
    return out;
  }
  std::string chinese() override { return hanText(6 + rng() % 7); }
  std::string latin() override {
    std::string out;
    const std::size_t length = 2 + rng() % 8;
    for (std::size_t i = 0; i < length; ++i) out += static_cast<char>('a' + rng() % 26);
    if (rng() % 4 == 0) out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
  }
  std::string name() override { return hanText(2 + rng() % 2); }
  std::mt19937& rng;
  std::vector<char32_t> han;
};

// `count` feed texts of 4 to 9 pieces each: text, faces, mentions, links, topics.
void addTexts(Corpus& c, std::size_t count, Words& words, std::mt19937& rng) {
  auto pickFace = [&] { return kFaces[rng() % (sizeof(kFaces) / sizeof(kFaces[0]))]; };
  for (std::size_t n = 0; n < count; ++n) {
    auto segs = base::Array::make();
    std::string plain;
    int pieces = 4 + static_cast<int>(rng() % 6);
    for (int p = 0; p < pieces; ++p) {
      switch (rng() % 8) {
        case 0:
        case 1:
        case 2: {
          std::string t = words.chinese() + "，" + words.latin() + " " + words.latin() + "！";
          segs->push(Dictionary::make({{"t", 1}, {"c", t}}));
          plain += t;
          break;
        }
        case 3:
          segs->push(Dictionary::make({{"t", 6}, {"c", pickFace()}}));
          break;
        case 4: {
          segs->push(Dictionary::make({{"t", 1}, {"c", "@"}}));
          std::string name = words.name();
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
          std::string topic = "#" + words.chinese() + "#";
          segs->push(Dictionary::make({{"t", 8}, {"c", topic}}));
          plain += topic;
          break;
        }
        default: {
          std::string t = " " + words.latin() + " " + words.latin() + " " + words.latin() + " ";
          segs->push(Dictionary::make({{"t", 1}, {"c", t}}));
          plain += t;
        }
      }
    }
    c.segments.push_back(segs);
    c.plain.push_back(plain);
  }
}

Corpus warmCorpus(std::size_t count) {
  std::mt19937 rng(20241214);
  FewWords words(rng);
  Corpus c;
  addTexts(c, count, words, rng);
  return c;
}

// `count` texts of which no two show the same characters.
Corpus diverseCorpus(std::size_t count) {
  std::mt19937 rng(20250301);
  ManyWords words(rng);
  Corpus c;
  std::unordered_set<std::string> seen;
  while (c.plain.size() < count) {
    Corpus one;
    addTexts(one, 1, words, rng);
    if (!seen.insert(one.plain[0]).second) continue;
    c.segments.push_back(one.segments[0]);
    c.plain.push_back(one.plain[0]);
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

[[gnu::noinline]] void clustersOne(gfx::FreeTypeTextMeasurer& shaper, const gfx::Font& font,
                                   const std::string& text) {
  auto clusters = shaper.clusters(font, text);
  benchmark::DoNotOptimize(clusters);
}

// HarfBuzz alone, with the font files and size the layout uses.
class HarfBuzzShaper {
 public:
  explicit HarfBuzzShaper(const gfx::Font& font) {
    fonts_[0] = load(font.entry().primary, font.pointSize());
    fonts_[1] = load(font.entry().fallback, font.pointSize());
  }
  ~HarfBuzzShaper() {
    for (hb_font_t* f : fonts_)
      if (f) hb_font_destroy(f);
    hb_buffer_destroy(buffer_);
  }
  HarfBuzzShaper(const HarfBuzzShaper&) = delete;
  HarfBuzzShaper& operator=(const HarfBuzzShaper&) = delete;
  bool usable() const { return fonts_[0] && fonts_[1]; }

  // Splits the text into runs of one font and one script and shapes each; the
  // width in 26.6 units.
  [[gnu::noinline]] std::int64_t shape(const std::string& text) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::int64_t width = 0;
    std::size_t start = 0;
    int face = -1;
    hb_script_t script = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t at = i;
      const char32_t c = gfx::utf::decodeUtf8(text, i);
      hb_codepoint_t glyph = 0;
      int f =
          hb_font_get_nominal_glyph(fonts_[0], c, &glyph) || !hb_font_get_nominal_glyph(fonts_[1], c, &glyph)
              ? 0
              : 1;
      hb_script_t s = hb_unicode_script(unicode, c);
      const bool neutral = s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
      if (face >= 0 && (f != face || (!neutral && script != HB_SCRIPT_COMMON && s != script))) {
        width += shapeRun(text, start, at, face);
        start = at;
        script = HB_SCRIPT_COMMON;
      }
      face = f;
      if (!neutral) script = s;
    }
    if (face >= 0) width += shapeRun(text, start, text.size(), face);
    return width;
  }

 private:
  static hb_font_t* load(const gfx::FontFile& file, double size) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(std::string(file.path).c_str());
    if (!blob) return nullptr;
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(file.faceIndex));
    hb_blob_destroy(blob);
    hb_font_t* font = hb_font_create(face);
    hb_face_destroy(face);
    const int scale = static_cast<int>(size * 64);
    hb_font_set_scale(font, scale, scale);
    return font;
  }

  std::int64_t shapeRun(const std::string& text, std::size_t start, std::size_t end, int face) {
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(start),
                       static_cast<int>(end - start));
    hb_buffer_guess_segment_properties(buffer_);
    hb_shape(fonts_[face], buffer_, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &n);
    std::int64_t width = 0;
    for (unsigned g = 0; g < n; ++g) width += pos[g].x_advance;
    return width;
  }

  hb_font_t* fonts_[2] = {nullptr, nullptr};
  hb_buffer_t* buffer_ = hb_buffer_create();
};

// The widths HarfBuzz and the measurer give the texts agree when both shape the same
// characters in the same faces.
double widthAgreement(const Corpus& corpus, std::size_t from, std::size_t to, const gfx::Font& font,
                      HarfBuzzShaper& harfBuzz) {
  auto measurer = freshMeasurer(font);
  double measured = 0, shaped = 0;
  for (std::size_t i = from; i < to; ++i) {
    measured += measurer->width(font, corpus.plain[i]);
    shaped += static_cast<double>(harfBuzz.shape(corpus.plain[i])) / 64;
  }
  return measured > 0 ? shaped / measured : 0;
}

// Lays out texts [from, to) of the corpus, each in turn with HarfBuzz shaping it and
// (when asked) the measurer's clusters() of it, the order turning each text, so a
// shift of load falls on every side alike; all from fresh measurers.
struct Rounds {
  bench_support::Interleaved layout, vsClusters;
  std::size_t lines = 0, turn = 0;
  std::int64_t shapedWidth = 0;

  void run(const Corpus& corpus, std::size_t from, std::size_t to, const gfx::Font& font,
           HarfBuzzShaper& harfBuzz, bool withClusters) {
    gfx::TextMeasurer::Scope scope(freshMeasurer(font));
    auto clusterMeasurer = withClusters ? freshMeasurer(font) : nullptr;
    const std::size_t sides = withClusters ? 3 : 2;
    for (std::size_t i = from; i < to; ++i) {
      double t[3] = {0, 0, 0};
      for (std::size_t k = 0; k < sides; ++k) {
        switch ((turn + k) % sides) {
          case 0:
            t[0] = bench_support::Interleaved::seconds([&] { lines += layOutOne(corpus.segments[i], font); });
            break;
          case 1:
            t[1] =
                bench_support::Interleaved::seconds([&] { shapedWidth += harfBuzz.shape(corpus.plain[i]); });
            break;
          default:
            t[2] = bench_support::Interleaved::seconds(
                [&] { clustersOne(*clusterMeasurer, font, corpus.plain[i]); });
        }
      }
      ++turn;
      layout.record(t[0], t[1]);
      if (withClusters) vsClusters.record(t[0], t[2]);
    }
  }

  void report(benchmark::State& state) const {
    layout.report(state, "median_layout", "median_harfbuzz");
    state.counters["lines_per_text"] = static_cast<double>(lines) / static_cast<double>(layout.rounds());
    benchmark::DoNotOptimize(shapedWidth);
  }
};

constexpr std::size_t kTextsPerRound = 1000;
constexpr int kDiverseRounds = 5;

void BM_RichTextLayoutDiverse(benchmark::State& state) {
  static const Corpus corpus = diverseCorpus(kTextsPerRound * kDiverseRounds);
  const gfx::Font font = gfx::Font::systemFont(15);
  HarfBuzzShaper harfBuzz(font);
  if (!harfBuzz.usable()) {
    state.SkipWithError("font files missing");
    return;
  }
  state.counters["harfbuzz_width_to_measured"] = widthAgreement(corpus, 0, kTextsPerRound, font, harfBuzz);
  Rounds rounds;
  std::size_t next = 0;
  for (auto _ : state) {
    if (next + kTextsPerRound > corpus.plain.size()) {
      state.SkipWithError("more rounds than distinct texts");
      break;
    }
    rounds.run(corpus, next, next + kTextsPerRound, font, harfBuzz, false);
    next += kTextsPerRound;
  }
  rounds.report(state);
  state.counters["texts"] = static_cast<double>(next);
}
BENCHMARK(BM_RichTextLayoutDiverse)->Unit(benchmark::kMillisecond)->Iterations(kDiverseRounds);

void BM_RichTextLayoutWarmText(benchmark::State& state) {
  static const Corpus corpus = warmCorpus(kTextsPerRound);
  const gfx::Font font = gfx::Font::systemFont(15);
  HarfBuzzShaper harfBuzz(font);
  if (!harfBuzz.usable()) {
    state.SkipWithError("font files missing");
    return;
  }
  state.counters["harfbuzz_width_to_measured"] =
      widthAgreement(corpus, 0, corpus.plain.size(), font, harfBuzz);
  Rounds rounds;
  for (auto _ : state) rounds.run(corpus, 0, corpus.plain.size(), font, harfBuzz, true);
  rounds.report(state);
  state.counters["layout_to_harfbuzz"] = rounds.layout.ratio();
  state.counters["vs_clusters_us"] = rounds.vsClusters.peerMedian() * 1e6;
  state.counters["vs_clusters_ratio"] = rounds.vsClusters.ratio();
  state.counters["vs_clusters_p10"] = rounds.vsClusters.ratioLow();
  state.counters["vs_clusters_p90"] = rounds.vsClusters.ratioHigh();
}
BENCHMARK(BM_RichTextLayoutWarmText)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
