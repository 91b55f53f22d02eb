/*
 * Checks where lines break and where elements land, by laying out short texts and comparing the
 * text, position and width of what comes out. Most tests go through RichText and flatten the
 * element list with lines() or placed(); a few use run(), which drives the Typesetting engine
 * directly to reach the fade-out mode, the width budget and the run without an output array.
 * Expected numbers follow from the fixed metrics of the LayoutTest fixture. Only the last test
 * measures with installed fonts, so it checks bounds instead of exact positions.
 */
#include <gtest/gtest.h>

#include <thread>

#include "LayoutTestSupport.h"
#include "layout/UniviewArray.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"

namespace layout_test {
namespace {

using base::Dictionary;
using base::Value;

// Describes one laid-out element, not a whole line: elements in the same row share y. Equality
// compares doubles exactly, which works because the fixed metrics give multiples of 2.5 that have
// an exact binary form.
struct Line {
  std::string text;
  double x, y, width;
  bool operator==(const Line&) const = default;
};

// Lets a failed comparison print the elements in readable form.
std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "{\"" << l.text << "\" x" << l.x << " y" << l.y << " w" << l.width << "}";
}

std::vector<Line> lines(const base::ArrayRef& elements) {
  std::vector<Line> out;
  // The group table is already left out by placed(), so only visible elements are compared;
  // heights are not.
  for (const Placed& p : placed(elements)) out.push_back({p.text, p.frame.x(), p.frame.y(), p.frame.width()});
  return out;
}

class TypesettingTest : public LayoutTest {
 protected:
  // Runs the engine itself over a text in the 10-point base style.
  struct Result {
    // Stays null when run() is called without an array.
    base::ArrayRef array;
    // Where the engine stopped, which is where following text would continue.
    gfx::Point point;
    gfx::Rect frame;
    unsigned lines = 0;
  };
  static Result run(const char* text, double width, double budget, unsigned maxLine, int fadeout,
                    bool withArray = true) {
    auto base = rich_style::make();
    base->setFont(font());
    Typesetting engine;
    engine.setWidth(width);
    engine.setPrintWidth(budget);
    engine.setMaxLine(maxLine);
    engine.setFadeoutType(fadeout);
    Result r;
    // A null array makes the engine only measure: it still reports point, frame and lines but has
    // no list to put elements in.
    if (withArray) r.array = base::Array::create();
    engine.setArray(r.array);
    engine.setInfos(RichText::generateInfos(text, false));
    // Supplies the font for the whole text, since the instructions made from a plain string carry
    // no style; it has to be on the stack before typesetting() runs.
    engine.pushStyle(base);
    engine.typesetting();
    r.point = engine.point();
    r.frame = engine.printFrame();
    r.lines = engine.lines();
    return r;
  }
};

struct BreakCase {
  const char* name;
  const char* text;
  double width;
  // 0 means no limit.
  unsigned maxLines;
  std::vector<Line> expected;
};

// Widths with the 10-point fixed metrics: CJK 10, letters and digits 5, space and
// ASCII punctuation 2.5; lines are 12 apart.
TEST_F(TypesettingTest, BreaksLinesByTheBreakClasses) {
  // In "hello world" at 43.5, "hello wor" takes 42.5 and the next letter overflows, so the break
  // goes back to the start of the word. In "xx 中文," at 34 the text is 32.5 wide without the comma
  // and 35 with it; a line must not begin with the comma, so 文 moves along. With a limit of one
  // line, "中文排" fits in 35, but the dots need 7.5 more, so 排 gives way and the line ends at 27.5.
  const BreakCase cases[] = {
      {"word kept whole", "hello world", 43.5, 0, {{"hello ", 0, 0, 27.5}, {"world", 0, 12, 25}}},
      {"space that overflows starts the next line",
       "abcdefg hi",
       35,
       0,
       {{"abcdefg", 0, 0, 35}, {" hi", 0, 12, 12.5}}},
      {"word longer than a line",
       "abcdefghij",
       22,
       0,
       {{"abcd", 0, 0, 20}, {"efgh", 0, 12, 20}, {"ij", 0, 24, 10}}},
      {"letters then digits", "abc123", 27, 0, {{"abc", 0, 0, 15}, {"123", 0, 12, 15}}},
      {"chinese breaks before the overflowing character",
       "中文排版测试",
       35,
       0,
       {{"中文排", 0, 0, 30}, {"版测试", 0, 12, 30}}},
      {"comma moves with the character before it",
       "xx 中文,",
       34,
       0,
       {{"xx 中", 0, 0, 22.5}, {"文,", 0, 12, 12.5}}},
      {"comma moves with the word before it",
       "abc def,",
       34,
       0,
       {{"abc ", 0, 0, 17.5}, {"def,", 0, 12, 17.5}}},
      {"four marks move only the last", "中文!!!!", 29, 0, {{"中文!!!", 0, 0, 27.5}, {"!", 0, 12, 2.5}}},
      {"two letters keep their line, the comma moves", "ab,", 12, 0, {{"ab", 0, 0, 10}, {",", 0, 12, 2.5}}},
      {"hard break", "中文\n排版", 100, 0, {{"中文", 0, 0, 20}, {"排版", 0, 12, 20}}},
      {"one line ends with ...", "中文排版测试", 35, 1, {{"中文", 0, 0, 20}, {"...", 20, 0, 7.5}}},
      {"one line that fits shows whole", "中文排", 30, 1, {{"中文排", 0, 0, 30}}},
      {"line feed on the last line cuts without ...", "中文\n排版", 100, 1, {{"中文", 0, 0, 20}}},
      {"two lines, the second cut",
       "中文排版测试好",
       30,
       2,
       {{"中文排", 0, 0, 30}, {"版测", 0, 12, 20}, {"...", 20, 12, 7.5}}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    RichText rt(c.text, false);
    // The column has height 0, yet rows go down to y 24: the height of this rectangle does not
    // limit the layout, only maxLines does here.
    auto elements = rt.generateElements({0, 0, c.width, 0}, nullptr, nullptr, layout(c.maxLines));
    EXPECT_EQ(lines(elements), c.expected);
  }
}

TEST_F(TypesettingTest, ReportsFrameLinesAndEndPoint) {
  RichText rt("hello world", false);
  gfx::Point end;
  gfx::Rect frame;
  unsigned count = 0;
  rt.generateElements({5, 7, 43.5, 0}, &end, &frame, layout(), &count);
  // The frame starts at the column's origin, is as wide as the widest line, "hello " with 27.5,
  // and as high as two lines of 12.
  EXPECT_EQ(frame, gfx::Rect(5, 7, 27.5, 24));
  EXPECT_EQ(count, 2u);
  // The end point is the right edge of "world", 5 + 25, at the top of the last line, 7 + 12.
  EXPECT_EQ(end, (gfx::Point{30, 19}));

  // A trailing line feed adds an empty line, and the end point is at its left edge.
  RichText trailing("ab\n", false);
  trailing.generateElements({0, 0, 100, 0}, &end, &frame, layout(), &count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(frame, gfx::Rect(0, 0, 10, 24));
  EXPECT_EQ(end, (gfx::Point{0, 12}));
}

TEST_F(TypesettingTest, EmptyInstructionsGiveOnlyTheGroupTable) {
  for (const Value& json : {Value(base::Array::make()), Value("not an array"), Value()}) {
    RichText rt(json);
    // The outputs start with other values than expected, so the checks on frame and count fail if
    // the call leaves them untouched.
    gfx::Point end{3, 4};
    gfx::Rect frame{1, 1, 1, 1};
    unsigned count = 9;
    // The point is both input and output: layout starts there and the end position is written
    // back. With nothing to lay out it stays as it was.
    auto elements = rt.generateElementsSmart({3, 4, 100, 0}, end, &frame, layout(), &count);
    ASSERT_EQ(elements->count(), 1u);
    const Dictionary& group = groupTable(elements);
    EXPECT_EQ(UniviewValue::string(group, "element_type"), "UNGroup");
    EXPECT_TRUE(group.get("element_info").arrayValue()->empty());
    EXPECT_TRUE(group.get("group_info").arrayValue()->empty());
    EXPECT_EQ(frame, gfx::Rect(3, 4, 0, 0));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(end, (gfx::Point{3, 4}));
  }
}

TEST_F(TypesettingTest, SmartFormContinuesALineAndWrapsToTheLeftEdge) {
  RichText rt("中文排版测试", false);
  // Starting at 20 leaves 30 of the 50, room for exactly three characters. The rest wraps to the
  // column's left edge, not to x 20, so the frame spans the full column from 0 to 50.
  gfx::Point point{20, 0};
  gfx::Rect frame;
  auto elements = rt.generateElementsSmart({0, 0, 50, 0}, point, &frame, layout());
  EXPECT_EQ(lines(elements), (std::vector<Line>{{"中文排", 20, 0, 30}, {"版测试", 0, 12, 30}}));
  EXPECT_EQ(frame, gfx::Rect(0, 0, 50, 24));
  EXPECT_EQ(point, (gfx::Point{30, 12}));
}

TEST_F(TypesettingTest, StartWithoutRoomForALineMovesToTheNextLine) {
  RichText rt("中文", false);
  // Only 5 is left on this line, too little for a 10-wide character. The skipped line still
  // counts, giving 2 lines and a height of 24, though the frame is only as wide as the text.
  gfx::Point point{45, 0};
  gfx::Rect frame;
  unsigned count = 0;
  auto elements = rt.generateElementsSmart({0, 0, 50, 0}, point, &frame, layout(), &count);
  EXPECT_EQ(lines(elements), (std::vector<Line>{{"中文", 0, 12, 20}}));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(frame, gfx::Rect(0, 0, 20, 24));

  // With one line allowed nothing is laid out.
  gfx::Point again{45, 0};
  // The skipped line would use up the single line allowed, so only the group table comes back and
  // the point does not move.
  elements = rt.generateElementsSmart({0, 0, 50, 0}, again, &frame, layout(1), &count);
  EXPECT_EQ(elements->count(), 1u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(again, (gfx::Point{45, 0}));
}

TEST_F(TypesettingTest, LargerStyleMakesItsLineTaller) {
  auto big = rich_style::make();
  big->setFont(gfx::Font::systemFont(20));  // line height 24
  RichText rt;
  rt.appendText("ab", false);
  // Two letters at 20 points are 20 wide. The line then holds 10 + 20 + 30, exactly 60, and the
  // next one starts 24 lower because the largest style sets the height of the row.
  rt.inStyle(big, [&] { rt.appendText("CD", false); });
  rt.appendText("中文排版测试", false);
  auto elements = rt.generateElements({0, 0, 60, 0}, nullptr, nullptr, layout());
  EXPECT_EQ(
      lines(elements),
      (std::vector<Line>{{"ab", 0, 0, 10}, {"CD", 10, 0, 20}, {"中文排", 30, 0, 30}, {"版测试", 0, 24, 30}}));
}

TEST_F(TypesettingTest, FacesAndIconsSitInline) {
  RichText rt;
  rt.appendText("hi(#smile)", true);
  rt.appendIcon("big.png");
  rt.appendIcon("missing.png");
  rt.appendIcon("small.png");
  rt.appendText("x", false);
  auto elements = rt.generateElements({0, 0, 200, 0}, nullptr, nullptr, layout());
  auto p = placed(elements);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0].text, "hi");
  // A face is a square of the text height (12), drawn 2 smaller and 1 lower.
  EXPECT_EQ(p[1].text, "emotions_5.png");
  EXPECT_EQ(p[1].frame, gfx::Rect(10, 1, 10, 10));
  // The same element carries the face's name as well as its picture; placed() reads only the
  // picture name for images.
  EXPECT_EQ(UniviewValue::string(*elements->at(1).dictionaryValue(), "text"), "smile");
  // A taller icon is scaled to the text height; a smaller one is centred; a missing one takes no room.
  EXPECT_EQ(p[2].text, "big.png");
  // The face before it advances by its full 12, although it is drawn 10 wide, so this icon starts
  // at 10 + 12. Its 24 by 24 shrinks to 12 by 12.
  EXPECT_EQ(p[2].frame, gfx::Rect(22, 0, 12, 12));
  EXPECT_EQ(p[3].text, "small.png");
  // Centred in the text height: (12 - 6) / 2 gives y 3.
  EXPECT_EQ(p[3].frame, gfx::Rect(34, 3, 6, 6));
  EXPECT_EQ(p[4].text, "x");
  EXPECT_EQ(p[4].frame, gfx::Rect(40, 0, 5, 12));
}

TEST_F(TypesettingTest, TouchGroupsCollectTheirElements) {
  auto json = base::Array::make(
      {Dictionary::make({{"t", 1}, {"c", "看"}}),
       Dictionary::make({{"t", 2}, {"c", Dictionary::make({{"uid", "7"}, {"name", "张三"}, {"type", 1}})}}),
       Dictionary::make({{"t", 8}, {"c", "#话题#"}})});
  RichText rt{Value(json)};
  auto elements = rt.generateElements({0, 0, 200, 0}, nullptr, nullptr, layout());
  auto p = placed(elements);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].text, "看");
  // placed() reports -1 for an element without a group number.
  EXPECT_EQ(p[0].group, -1);
  EXPECT_EQ(p[1].text, "张三");
  EXPECT_EQ(p[1].group, 0);
  EXPECT_TRUE(p[1].touch);
  EXPECT_EQ(p[2].text, "global_icon_public_home@2x.png");
  // The badge comes after the group end, so it is not part of the name's clickable area.
  EXPECT_EQ(p[2].group, -1);
  EXPECT_EQ(p[3].text, "#话题#");
  EXPECT_EQ(p[3].group, 1);
  const Dictionary& table = groupTable(elements);
  auto members = table.get("element_info").arrayValue();
  auto infos = table.get("group_info").arrayValue();
  // Groups are numbered in the order they start, and the number on an element is the index into
  // both arrays of the table.
  ASSERT_EQ(members->count(), 2u);
  // The table holds the very element dictionaries of the list.
  EXPECT_EQ(members->at(0).arrayValue()->at(0).dictionaryValue(), elements->at(1).dictionaryValue());
  EXPECT_EQ(infos->at(0).dictionaryValue()->get("touch_type").intValue(), 1);
  EXPECT_EQ(infos->at(1).dictionaryValue()->get("touch_type").intValue(), 4);
  // Names take the clickable colour; plain text keeps the base style's (none here).
  EXPECT_EQ(UniviewValue::color(elements->at(1).dictionaryValue()->get("textColor")),
            RichText::kClickableColor);
  EXPECT_FALSE(elements->at(0).dictionaryValue()->contains("textColor"));
}

TEST_F(TypesettingTest, NameCutByEllipsisKeepsItsGroup) {
  auto json = base::Array::make(
      {Dictionary::make({{"t", 1}, {"c", "中文排版"}}),
       Dictionary::make({{"t", 2}, {"c", Dictionary::make({{"uid", 7}, {"name", "张三李四"}})}})});
  RichText rt{Value(json)};
  auto elements = rt.generateElements({0, 0, 60, 0}, nullptr, nullptr, layout(1));
  auto p = placed(elements);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].text, "中文排版");
  EXPECT_EQ(p[1].text, "张");
  EXPECT_EQ(p[2].text, "...");
  EXPECT_EQ(p[2].frame, gfx::Rect(50, 0, 7.5, 12));
  // The dots inherit the group of the name they cut, so touching them acts like touching the name.
  for (int i : {1, 2}) {
    EXPECT_EQ(p[i].group, 0);
    EXPECT_TRUE(p[i].touch);
  }
  EXPECT_EQ(groupTable(elements).get("element_info").arrayValue()->at(0).arrayValue()->count(), 2u);
}

TEST_F(TypesettingTest, SurrogatePairIsOneElement) {
  // The literal is split before "b" because a hex escape takes every hex digit that follows, and
  // "\x80b" would be read as one escape.
  RichText rt(
      "a\xF0\x9F\x98\x80"
      "b",
      false);
  // The narrow column forces breaks on both sides of the emoji. Its two UTF-16 units must stay
  // together, or neither half would be a valid character.
  auto elements = rt.generateElements({0, 0, 12, 0}, nullptr, nullptr, layout());
  EXPECT_EQ(texts(elements), (std::vector<std::string>{"a", "\xF0\x9F\x98\x80", "b"}));

  // A lone high surrogate (as "\ud83d" in a lenient encoder) pairs with U+DC00.
  RichText lone("a\xED\xA0\xBD", false);
  // The bytes ED A0 BD stand for the unit D83D. Joined with DC00 it gives U+1F400, which is F0 9F
  // 90 80 in UTF-8.
  elements = lone.generateElements({0, 0, 100, 0}, nullptr, nullptr, layout());
  EXPECT_EQ(texts(elements), (std::vector<std::string>{"a\xF0\x9F\x90\x80"}));
  // In the middle it takes U+DC00 too, and the unit after it is still laid out.
  RichText middle("\xED\xA0\xBDz", false);
  elements = middle.generateElements({0, 0, 100, 0}, nullptr, nullptr, layout());
  EXPECT_EQ(texts(elements), (std::vector<std::string>{"\xF0\x9F\x90\x80z"}));
}

// A punctuation mark wider than the room left used to keep nothing on its line and
// loop for ever; now it moves to a fresh line when that has more room, else stays.
TEST_F(TypesettingTest, PunctuationThatFitsNowhereStillEnds) {
  auto huge = rich_style::make();
  huge->setFont(gfx::Font::systemFont(40));  // "，" is 40 wide
  RichText rt;
  rt.inStyle(huge, [&] { rt.appendText("，", false); });

  // The mark moves down because a fresh line of 50 can hold its 40.
  gfx::Point point{35, 0};  // 15 left on the first line
  auto elements = rt.generateElementsSmart({0, 0, 50, 0}, point, nullptr, layout());
  EXPECT_EQ(lines(elements), (std::vector<Line>{{"，", 0, 12, 40}}));

  // No line of 30 can hold the mark, so moving it would gain nothing; it stays on the first line
  // and sticks out.
  elements = rt.generateElements({0, 0, 30, 0}, nullptr, nullptr, layout());
  EXPECT_EQ(lines(elements), (std::vector<Line>{{"，", 0, 0, 40}}));

  // Columns with no room at all still end, one element a line.
  for (double width : {0.0, -20.0}) {
    RichText narrow("ab,。中", false);
    auto narrowElements = narrow.generateElements({0, 0, width, 0}, nullptr, nullptr, layout());
    EXPECT_EQ(texts(narrowElements), (std::vector<std::string>{"a", "b", ",", "。", "中"}));
  }
}

TEST_F(TypesettingTest, FadeOutMaskAndWidthBudget) {
  // Mode 1 ends a cut line with a fade-out mask over its end instead of "...".
  Result r = run("中文排版测试", 35, RichText::kMaxLineWidth, 1, Typesetting::kFadeoutMask);
  auto p = placed(r.array);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].text, "中文排");
  EXPECT_EQ(p[1].type, "ellipsis");
  EXPECT_EQ(p[1].frame, gfx::Rect(0, 0, 30, 12));

  // A width budget that runs out after the first line makes it the last one, with "...".
  r = run("中文排版测试", 50, 60, 0, Typesetting::kFadeoutEllipsis);
  EXPECT_EQ(texts(r.array), (std::vector<std::string>{"中文排版", "..."}));
  EXPECT_EQ(r.lines, 1u);
}

TEST_F(TypesettingTest, SizeOnlyRunGivesTheSameFrame) {
  Result full = run("hello world 中文排版,测试\n\nab", 43.5, RichText::kMaxLineWidth, 0, 0);
  Result sizeOnly = run("hello world 中文排版,测试\n\nab", 43.5, RichText::kMaxLineWidth, 0, 0, false);
  EXPECT_EQ(full.point, sizeOnly.point);
  EXPECT_EQ(full.frame, sizeOnly.frame);
  EXPECT_EQ(full.lines, sizeOnly.lines);
  // The rows are "hello ", "world 中", "文排版,测", "试", an empty one from the double line feed, and
  // "ab".
  EXPECT_EQ(full.lines, 6u);
}

TEST_F(TypesettingTest, RunOffTheMainThreadGivesTheSameResult) {
  RichText rt("hello 世界, (#smile) 中文排版测试", true);
  auto here = lines(rt.generateElements({0, 0, 50, 0}, nullptr, nullptr, layout()));
  std::vector<Line> there;
  // The fixture sets up the measurer and the face table on the test's own thread, so equal results
  // need the worker to find the same ones. Joining at once means the two layouts never overlap and
  // the result is complete before it is compared.
  std::thread([&] { there = lines(rt.generateElements({0, 0, 50, 0}, nullptr, nullptr, layout())); }).join();
  EXPECT_EQ(here, there);
}

TEST_F(TypesettingTest, BadInstructionsAreSkipped) {
  RichText rt;
  rt.addDictionary(Value("not an instruction"));
  rt.addDictionary(Dictionary::make({{"type", 0}, {"text", 5}}));      // text that is not a string
  rt.addDictionary(Dictionary::make({{"type", 77}}));                  // unknown type
  rt.addDictionary(Dictionary::make({{"type", 9}}));                   // group end without start
  rt.addDictionary(Dictionary::make({{"type", 11}}));                  // pop of the base style
  rt.beginStyle(nullptr);                                              // push of no style
  rt.addDictionary(Dictionary::make({{"type", 4}, {"info", 1e300}}));  // absurd gap
  rt.addDictionary(Dictionary::make({{"type", 1}, {"info", "x"}}));    // face without a number
  rt.addDictionary(Dictionary::make({{"text", "ok"}}));                // missing type reads as text
  rt.addDictionary(Dictionary::make({{"type", 8}}));                   // group left open, no touch info
  rt.appendText("end", false);
  unsigned count = 0;
  auto elements = rt.generateElements({0, 0, 100, 0}, nullptr, nullptr, layout(), &count);
  auto p = placed(elements);
  ASSERT_EQ(p.size(), 3u);
  // A face whose info is not a number is read as index 0.
  EXPECT_EQ(p[0].text, "emotions_0.png");
  EXPECT_EQ(p[1].text, "ok");
  EXPECT_EQ(p[2].text, "end");
  // The group that was never closed still takes in the text after it, but without touch info its
  // elements are not touchable.
  EXPECT_EQ(p[2].group, 0);
  EXPECT_FALSE(p[2].touch);
  // The three elements would fit into one line of 100; the second line comes from the paragraph
  // instruction, which still breaks the line despite its gap.
  EXPECT_EQ(count, 2u);
}

TEST_F(TypesettingTest, LineEndRule) {
  using T = Typesetting;
  const int P = T::kPunctuation, D = T::kDigit, L = T::kLetter, O = T::kOther;
  struct Case {
    std::vector<int> classes;
    // How many elements stay on the line. The last class in the list belongs to the element that
    // overflowed, so {O, O, O} keeps 2.
    std::size_t keep;
  } cases[] = {
      {{P}, 0},
      {{O}, 1},
      {{L, L}, 1},
      {{O, O, O}, 2},
      {{L, L, L, L}, 3},
      {{O, L, L}, 2},
      {{O, O, L, L}, 2},
      {{L, L, P}, 2},
      {{O, O, O, P}, 2},
      {{O, P, P, P, P}, 4},
      {{L, O, L, L, P}, 2},
      {{D, D, P, P}, 3},
  };
  // In these rows the break moves back to the start of a word, or takes along what precedes a
  // mark, only if at least two elements remain. {O, O, L, L} moves the word and keeps 2, whereas
  // {O, L, L} would keep just one, so the word is split and 2 stay. A lone mark gives 0, nothing
  // kept, while any other lone element gives 1.
  for (const Case& c : cases)
    EXPECT_EQ(T::lineEndCount(c.classes), c.keep) << ::testing::PrintToString(c.classes);
}

// The real measurer over the installed fonts: mixed Chinese, Latin and a face.
TEST(TypesettingFreeType, LaysOutMixedChineseText) {
  // This test does not use the fixture, so it installs its own measurer, which must outlive the
  // layout calls below.
  gfx::TextMeasurer::Scope scope(gfx::FreeTypeTextMeasurer::shared());
  RichText rt("今天天气很好，我们去 Summer Palace 散步吧！顺便看看 2024 年的新展览。", false);
  RichText::Layout l;
  l.font = gfx::Font::systemFont(15);
  gfx::Rect frame;
  unsigned count = 0;
  auto elements = rt.generateElements({10, 0, 120, 0}, nullptr, &frame, l, &count);
  EXPECT_GE(count, 3u);
  EXPECT_LE(frame.width(), 120.0);
  // Rows are spaced by the line height cut to a whole number. The column starts at y 0, so each
  // element's y must be an exact multiple of it.
  double lineHeight = std::trunc(l.font.lineHeight());
  EXPECT_GT(lineHeight, 10.0);
  std::string joined;
  for (const Placed& p : placed(elements)) {
    EXPECT_GT(p.frame.width(), 0);
    // The right edge of the column is 10 + 120; the small allowance absorbs rounding when
    // fractional widths are added up.
    EXPECT_LE(p.frame.maxX(), 130.0 + 1e-9);
    EXPECT_EQ(std::fmod(p.frame.y(), lineHeight), 0);
    joined += p.text;
  }
  // Joining the elements must give back the input, which shows that no character, not even a space
  // at a line break, is lost or repeated.
  EXPECT_EQ(joined, "今天天气很好，我们去 Summer Palace 散步吧！顺便看看 2024 年的新展览。");
}

}  // namespace
}  // namespace layout_test
