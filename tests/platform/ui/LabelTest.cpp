#include <gtest/gtest.h>

#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

// With the fixed metrics at 10 points: Latin letters 5, space 2.5, CJK 10, the
// ellipsis 5, lines 12 high.
class LabelTest : public ::testing::Test {
 protected:
  gfx::TextMeasurer::Scope metrics_{std::make_shared<gfx::FixedMetricsTextMeasurer>()};
  std::shared_ptr<Label> label(const std::string& text, int lines,
                               LineBreakMode mode = LineBreakMode::TailTruncation) {
    auto l = View::make<Label>();
    l->setFont(gfx::Font::systemFont(10));
    l->setText(text);
    l->setNumberOfLines(lines);
    l->setLineBreakMode(mode);
    return l;
  }
  static std::vector<std::string> texts(const std::vector<Label::Line>& lines) {
    std::vector<std::string> out;
    for (auto& l : lines) out.push_back(l.text);
    return out;
  }
};

TEST_F(LabelTest, SizeThatFitsWrapsWordsAndCjk) {
  struct Case {
    const char* text;
    int lines;
    double width;
    gfx::Size expected;
  } cases[] = {
      {"Hello", 1, 0, {25, 12}},           {"", 0, 100, {0, 0}},
      {"Hello world", 1, 20, {53, 12}},     // one line ignores the width; 52.5 rounds up
      {"aaaa bbbb cccc", 0, 40, {20, 36}},  // breaks after spaces, which hang
      {"aaaa bbbb cccc", 2, 40, {38, 24}},  // two lines, the last one cut: "bbbb cc…"
      {"你好世界你好", 0, 35, {30, 24}},    // CJK breaks between any two characters
      {"abcdefghij", 0, 20, {20, 36}},      // a word longer than the line is split
      {"ab\ncd", 0, 100, {10, 24}},         // line feeds start new lines
      {"ab\ncd", 1, 100, {15, 12}},         // a one-line label shows the first and a mark
      {"Hi 你好 there", 0, 32, {25, 36}},   // "Hi 你" / "好" / "there"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto l = label(c.text, c.lines, LineBreakMode::TailTruncation);
    EXPECT_EQ(l->sizeThatFits({c.width, 1000}), c.expected);
  }
}

TEST_F(LabelTest, LinesBreakWhereTheUnicodeRulesAllow) {
  struct Case {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      // Closing and ending marks never begin a line: they take the character before along.
      {"你好你好！", 40, {"你好你", "好！"}},
      {"你好你好，再见", 40, {"你好你", "好，再见"}},
      {"你好你好。", 40, {"你好你", "好。"}},
      // Opening marks never end one.
      {"你好你「好」", 40, {"你好你", "「好」"}},
      // Words and numbers stay whole; a word longer than the line is split.
      {"send 2013 ok", 30, {"send", "2013", "ok"}},
      {"abcdefghij", 20, {"abcd", "efgh", "ij"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(texts(label(c.text, 0, LineBreakMode::WordWrap)->linesForWidth(c.width)), c.lines);
  }
  // Character wrap fills every line.
  EXPECT_EQ(texts(label("你好你好！", 0, LineBreakMode::CharacterWrap)->linesForWidth(40)),
            (std::vector<std::string>{"你好你好", "！"}));
}

TEST_F(LabelTest, TruncationMarksAndShrinking) {
  auto l = label("aaaa bbbb cccc", 2);
  EXPECT_EQ(texts(l->linesForWidth(40)), (std::vector<std::string>{"aaaa", "bbbb cc…"}));
  l->setLineBreakMode(LineBreakMode::WordWrap);  // no mark: the third line is just left out
  EXPECT_EQ(texts(l->linesForWidth(40)), (std::vector<std::string>{"aaaa", "bbbb"}));

  const std::pair<LineBreakMode, const char*> single[] = {{LineBreakMode::TailTruncation, "abc…"},
                                                          {LineBreakMode::HeadTruncation, "…hij"},
                                                          {LineBreakMode::MiddleTruncation, "a…ij"},
                                                          {LineBreakMode::Clip, "abcdefghij"}};
  for (auto [mode, expected] : single) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(texts(label("abcdefghij", 1, mode)->linesForWidth(20)), std::vector<std::string>{expected});
  }

  auto shrink = label("abcdefghij", 1);
  shrink->setAdjustsFontSizeToFitWidth(true);
  gfx::Font used;
  EXPECT_EQ(texts(shrink->linesForWidth(25, &used)), std::vector<std::string>{"abcdefghij"});
  EXPECT_EQ(used.pointSize(), 5);
  shrink->setMinimumFontSize(6);
  shrink->linesForWidth(25, &used);
  EXPECT_EQ(used.pointSize(), 6);
}

TEST_F(LabelTest, TextIsCentredVerticallyAndSizeToFitUsesIt) {
  auto l = label("aaaa bbbb", 0);
  l->setFrame({0, 0, 30, 100});
  EXPECT_EQ(l->textRectForBounds(l->bounds()), gfx::Rect(0, 38, 30, 24));
  // Lines beyond the height are not shown.
  EXPECT_EQ(l->textRectForBounds({0, 0, 30, 20}).height(), 12);
  l->sizeToFit();
  EXPECT_EQ(l->frame(), gfx::Rect(0, 0, 20, 24));
  EXPECT_FALSE(l->isUserInteractionEnabled());

  // White before system 7, clear from 7 on.
  EXPECT_EQ(l->backgroundColor(), gfx::Color::white());
  Screen::main().setSystemVersion("7.0");
  EXPECT_EQ(View::make<Label>()->backgroundColor(), gfx::Color::clear());
  Screen::main().reset();
}

}  // namespace
}  // namespace ui
