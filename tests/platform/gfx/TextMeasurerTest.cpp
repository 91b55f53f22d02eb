/*
 * Checks font lookup by name and the arithmetic of FixedMetricsTextMeasurer, whose widths are
 * fixed percentages of the font size for each class of character. Expected values can therefore be
 * worked out by hand and need no installed font. The last test swaps the current measurer, which
 * Font asks for its metrics, and checks that the earlier one returns.
 */
#include <gtest/gtest.h>

#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextMeasurer.h"

namespace gfx {
namespace {

TEST(FontTest, NamesResolveThroughTheTableIgnoringCase) {
  EXPECT_EQ(Font::withName("arial", 14)->name(), "Arial");
  EXPECT_TRUE(Font::withName("HelveticaNeue-Bold", 15)->isBold());
  EXPECT_TRUE(Font::withName("System Bold", 15) == Font::boldSystemFont(15));
  // An unknown name gives no font at all, not a substitute.
  EXPECT_FALSE(Font::withName("NoSuchFont", 12).has_value());
  EXPECT_FALSE(Font::systemFont(15) == Font::systemFont(16));
  EXPECT_FALSE(Font::systemFont(15) == Font::boldSystemFont(15));
  EXPECT_EQ(Font::systemFont(15).withSize(12), Font::systemFont(12));
}

struct WidthCase {
  const char* text;
  double width;  // at 10 points
};

TEST(FixedMetricsTextMeasurerTest, AdvancesFollowCharacterClasses) {
  FixedMetricsTextMeasurer m;
  Font f = Font::systemFont(10);
  // At 10 points a letter or digit takes 5, a wide character 10, a space or exclamation mark 2.5,
  // and a line break nothing.
  const WidthCase cases[] = {
      {"", 0},
      {"abc", 15},
      {"A1", 10},
      {"中文", 20},
      {"你好，world!", 10 + 10 + 10 + 25 + 2.5},  // full-width comma is wide
      {"a b", 12.5},
      {"x\ny", 10},
      {"😀", 10},         // beyond U+FFFF: one wide character
      {"e\u0301", 5},    // combining acute adds nothing
      {"\xff", 5},       // a stray byte measures as U+FFFD ("other")
      {"\xe4\xb8", 10},  // a truncated sequence: two stray bytes
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(m.width(f, c.text), c.width) << c.text;
  // Bold is no wider here: 7.5 + 7.5 + 15 = 30.
  EXPECT_DOUBLE_EQ(m.width(Font::boldSystemFont(15), "ab中"), 30);
  EXPECT_DOUBLE_EQ(m.width(f, std::u16string_view(u"a中")), 15);
  // A lone high surrogate from UTF-16 text still measures (as U+FFFD).
  const char16_t lone[] = {0xD83D, 0};
  EXPECT_DOUBLE_EQ(m.width(f, std::u16string_view(lone)), 5);
}

TEST(FixedMetricsTextMeasurerTest, MetricsScaleWithSizeAndCanBeStated) {
  FixedMetricsTextMeasurer m;
  EXPECT_EQ(m.metrics(Font::systemFont(15)), (FontMetrics{15, 3, 18}));
  EXPECT_EQ(m.size(Font::systemFont(15), "ab"), (Size{15, 18}));
  // Empty text has no width but keeps the height of a line.
  EXPECT_EQ(m.size(Font::systemFont(15), ""), (Size{0, 18}));

  FixedMetricsTextMeasurer::Percentages p;
  p.letter = 60;
  p.ascender = 80;
  p.descender = 40;
  FixedMetricsTextMeasurer custom(p);
  EXPECT_DOUBLE_EQ(custom.width(Font::systemFont(10), "ab"), 12);
  EXPECT_EQ(custom.metrics(Font::systemFont(10)), (FontMetrics{8, 4, 12}));
}

TEST(FixedMetricsTextMeasurerTest, ClustersKeepMarksWithTheirBaseAndFit) {
  FixedMetricsTextMeasurer m;
  Font f = Font::systemFont(10);
  auto cs = m.clusters(f, "e\u0301中a");
  ASSERT_EQ(cs.size(), 3u);
  // A cluster is its byte offset, byte length and width. The accent takes two bytes in UTF-8, so
  // the first cluster covers three bytes with the width of the letter alone.
  EXPECT_EQ(cs[0], (TextCluster{0, 3, 5}));
  EXPECT_EQ(cs[1], (TextCluster{3, 3, 10}));
  EXPECT_EQ(cs[2], (TextCluster{6, 1, 5}));
  // The answer is in bytes and falls on a cluster boundary. The first two clusters need exactly
  // 15, so 14.9 stops after the first, and a width too small for one cluster gives 0.
  EXPECT_EQ(m.fittingLength(f, "e\u0301中a", 14.9), 3u);
  EXPECT_EQ(m.fittingLength(f, "e\u0301中a", 15), 6u);
  EXPECT_EQ(m.fittingLength(f, "e\u0301中a", 100), 7u);
  EXPECT_EQ(m.fittingLength(f, "中", 1), 0u);
}

TEST(TextMeasurerTest, ScopeInstallsAndRestoresTheCurrentMeasurer) {
  auto before = TextMeasurer::current();
  FixedMetricsTextMeasurer::Percentages p;
  p.ascender = 200;
  p.descender = 0;
  {
    TextMeasurer::Scope scope(std::make_shared<FixedMetricsTextMeasurer>(p));
    // 200 percent of 10 points plus no descender gives 20, which shows that the font asks the
    // installed measurer.
    EXPECT_DOUBLE_EQ(Font::systemFont(10).lineHeight(), 20);
    EXPECT_DOUBLE_EQ(Font::systemFont(10).ascender(), 20);
  }
  EXPECT_EQ(TextMeasurer::current(), before);
}

}  // namespace
}  // namespace gfx
