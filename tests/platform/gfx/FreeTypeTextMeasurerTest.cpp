#include <gtest/gtest.h>
#include <hb.h>

#include <string>
#include <thread>

#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/gfx/Utf8.h"

namespace gfx {
namespace {

class FreeTypeTextMeasurerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_.canLoad(Font::systemFont(15))) GTEST_SKIP() << "font files missing; run scripts/setup";
  }
  FreeTypeTextMeasurer m_;
};

TEST_F(FreeTypeTextMeasurerTest, MeasuresMixedChineseAndLatinWithRealFonts) {
  Font f = Font::systemFont(15);
  double latin = m_.width(f, "Hello");
  double chinese = m_.width(f, "你好");
  double mixed = m_.width(f, "Hello你好");
  EXPECT_GT(latin, 0);
  // Chinese comes from the fallback face: roughly one em per character.
  EXPECT_NEAR(chinese, 30, 6);
  EXPECT_NEAR(mixed, latin + chinese, 1);
  EXPECT_NEAR(m_.width(Font::systemFont(30), "Hello你好"), 2 * mixed, 1e-9);
  EXPECT_GT(m_.width(Font::boldSystemFont(15), "Hello"), latin);
  EXPECT_EQ(m_.width(f, ""), 0);
  EXPECT_DOUBLE_EQ(m_.width(f, std::u16string_view(u"Hello你好")), mixed);

  FontMetrics fm = m_.metrics(f);
  EXPECT_GT(fm.ascender, fm.descender);
  EXPECT_GE(fm.lineHeight, fm.ascender + fm.descender);
  EXPECT_NEAR(fm.lineHeight, 15 * 1.15, 3);
}

TEST_F(FreeTypeTextMeasurerTest, ClustersCoverTheTextAndAddUpToTheWidth) {
  Font f = Font::withName("STHeitiSC-Medium", 14).value();
  std::string text = "a\u0301中文, ok 😀\n";
  auto cs = m_.clusters(f, text);
  ASSERT_FALSE(cs.empty());
  std::size_t next = 0;
  double sum = 0;
  for (const auto& c : cs) {
    EXPECT_EQ(c.offset, next);
    next = c.offset + c.length;
    sum += c.advance;
  }
  EXPECT_EQ(next, text.size());
  EXPECT_EQ(cs[0].length, 3u);      // the accent stays with its letter
  EXPECT_EQ(cs.back().advance, 0);  // line feed takes no room
  EXPECT_NEAR(sum, m_.width(f, text), 1e-9);
  EXPECT_EQ(m_.fittingLength(f, text, cs[0].advance + cs[1].advance), 6u);
}

TEST_F(FreeTypeTextMeasurerTest, AdvancesByByteAreExactlyTheClustersAdvances) {
  // Marks, Chinese, an emoji, a line feed, right-to-left text, malformed bytes, a text
  // too long to be kept whole, nothing. Short texts come from what was kept the second
  // time at a size, and are measured again at another size.
  const std::string malformed = "\xff\xfe" + std::string("ab\xe4\xb8");
  for (double size : {15.0, 15.0, 30.0, 30.0}) {
    Font f = Font::systemFont(size);
    for (std::string_view text :
         {std::string_view("a\u0301中文, ok 😀\n"), std::string_view("שלום עולם abc"),
          std::string_view("مرحبا"), std::string_view(malformed),
          std::string_view("a line of words too long to be kept whole, 很长"), std::string_view()}) {
      std::vector<double> direct, viaClusters;
      m_.advancesByByte(f, text, direct);
      m_.TextMeasurer::advancesByByte(f, text, viaClusters);
      EXPECT_EQ(direct, viaClusters) << text << " at " << size;
      EXPECT_EQ(direct.size(), text.size() + 1);
    }
  }
}

TEST_F(FreeTypeTextMeasurerTest, DrawRunsSwitchFacesForChineseAndMeasureAlike) {
  Font f = Font::systemFont(15);
  auto runs = m_.drawRuns(f, "ab中c");
  ASSERT_EQ(runs.runs.size(), 3u);
  EXPECT_NE(runs.runs[0].face, runs.runs[1].face);
  EXPECT_EQ(runs.runs[0].face, runs.runs[2].face);
  EXPECT_DOUBLE_EQ(runs.width, m_.width(f, "ab中c"));
  EXPECT_GT(runs.runs[1].glyphs[0].x, 0);
}

// CJK characters are measured from the face's glyphs, without shaping, where no
// lookup of the font can change them: every one measures exactly as HarfBuzz shapes
// it alone, in the face the measurer takes it from.
TEST_F(FreeTypeTextMeasurerTest, CJKCharactersMeasureExactlyAsShapedAlone) {
  struct HbFont {
    hb_font_t* font = nullptr;
    ~HbFont() { hb_font_destroy(font); }
  };
  auto open = [](const FontFile& file) {
    hb_blob_t* blob = hb_blob_create_from_file(std::string(file.path).c_str());
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(file.faceIndex));
    hb_blob_destroy(blob);
    hb_font_t* font = hb_font_create(face);
    const int upem = static_cast<int>(hb_face_get_upem(face));
    hb_font_set_scale(font, upem, upem);
    hb_face_destroy(face);
    return font;
  };
  hb_buffer_t* buffer = hb_buffer_create();
  for (const Font& f : {Font::systemFont(15), Font::withName("STHeitiSC-Light", 13).value()}) {
    HbFont primary{open(f.entry().primary)}, fallback{open(f.entry().fallback)};
    int compared = 0, differing = 0;
    for (auto [from, to] : {std::pair<char32_t, char32_t>{0x2E80, 0x9FFF},
                            {0xAC00, 0xD7A3},
                            {0xF900, 0xFAFF},
                            {0xFE30, 0xFE4F},
                            {0xFF00, 0xFF60}}) {
      for (char32_t c = from; c <= to; ++c) {
        hb_codepoint_t glyph;
        hb_font_t* font = hb_font_get_nominal_glyph(primary.font, c, &glyph)    ? primary.font
                          : hb_font_get_nominal_glyph(fallback.font, c, &glyph) ? fallback.font
                                                                                : nullptr;
        if (!font) continue;
        std::string text;
        utf::appendUtf8(text, c);
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0,
                           static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
        double shaped = 0;
        for (unsigned i = 0; i < n; ++i)
          shaped += pos[i].x_advance / static_cast<double>(hb_face_get_upem(hb_font_get_face(font)));
        ++compared;
        if (m_.width(f, text) != shaped * f.pointSize() && ++differing <= 5)
          ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " measures " << m_.width(f, text)
                        << " but shapes to " << shaped * f.pointSize();
      }
    }
    EXPECT_GT(compared, 20000) << f.name();
    EXPECT_EQ(differing, 0) << f.name();
  }
  hb_buffer_destroy(buffer);
}

// Emoji, with their modifiers, joiners and selectors, come whole from the colour
// emoji font; text without them measures as it does without that font.
TEST_F(FreeTypeTextMeasurerTest, EmojiComeWholeFromTheEmojiFace) {
  if (!m_.hasEmojiFace()) GTEST_SKIP() << "no colour emoji font; run scripts/setup";
  const Font f = Font::systemFont(15);
  auto faceOf = [&](const std::string& text) {
    auto runs = m_.drawRuns(f, text);
    EXPECT_EQ(runs.runs.size(), 1u) << text;
    return runs.runs.empty() ? nullptr : runs.runs[0].face;
  };
  cairo_font_face_t* emoji = faceOf("😀");
  auto mixed = m_.drawRuns(f, "a😀你");
  ASSERT_EQ(mixed.runs.size(), 3u);
  EXPECT_EQ(mixed.runs[1].face, emoji);
  EXPECT_NE(mixed.runs[0].face, emoji);
  EXPECT_NE(mixed.runs[2].face, emoji);
  EXPECT_NEAR(m_.width(f, "😀"), 15 * 1.2, 3);

  // A family joined by zero-width joiners, a skin tone, a keycap and a heart asked
  // for in its emoji form: each one glyph of the emoji face and one cluster.
  for (std::string sequence : {"👨\u200d👩\u200d👧", "👍🏽", "1\ufe0f\u20e3", "\u2764\ufe0f"}) {
    EXPECT_EQ(faceOf(sequence), emoji) << sequence;
    EXPECT_EQ(m_.drawRuns(f, sequence).runs[0].glyphs.size(), 1u) << sequence;
    auto clusters = m_.clusters(f, "a" + sequence + "b");
    ASSERT_EQ(clusters.size(), 3u) << sequence;
    EXPECT_EQ(clusters[1].length, sequence.size());
  }

  FreeTypeTextMeasurer without("");
  EXPECT_FALSE(without.hasEmojiFace());
  for (const Font& font : {f, Font::boldSystemFont(20), Font::withName("STHeitiSC-Light", 13).value()}) {
    EXPECT_EQ(m_.metrics(font), without.metrics(font));
    for (std::string_view text : {"Hello 你好, 1 + 1 = 2 # *", "今天天气很好！Summer Palace 100%"})
      EXPECT_EQ(m_.width(font, text), without.width(font, text)) << text;
  }
}

TEST_F(FreeTypeTextMeasurerTest, MalformedTextAndManyThreadsAreSafe) {
  Font f = Font::systemFont(12);
  EXPECT_GT(m_.width(f, std::string_view("\xff\xfe\xe4\xb8", 4)), 0);
  EXPECT_GE(m_.width(f, std::string_view("a\0b", 3)), 0);
  std::vector<std::thread> threads;
  std::vector<double> widths(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) widths[t] = m_.width(f, "线程 " + std::to_string(i));
    });
  for (auto& th : threads) th.join();
  for (double w : widths) EXPECT_DOUBLE_EQ(w, widths[0]);
}

TEST(TextMeasurerDefaultTest, TheDefaultMeasurerIsTheFreeTypeOne) {
  EXPECT_EQ(TextMeasurer::current(), std::static_pointer_cast<TextMeasurer>(FreeTypeTextMeasurer::shared()));
}

}  // namespace
}  // namespace gfx
