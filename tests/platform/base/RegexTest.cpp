/*
 * Tests compiling, searching, splitting and replacing with Regex on UTF-8 text. A bad pattern or
 * template comes back as an error value, so callers must look at the result before using it.
 * Matches carry positions both in UTF-16 units and in bytes, and the tests use text in which the
 * two differ.
 */
#include <gtest/gtest.h>

#include "platform/base/Regex.h"

using base::Regex;

TEST(Regex, BadPatternsGiveAnErrorNotACrash) {
  for (const char* bad : {"(", "[a-", "a{2,1}", "*x", "\\"}) {
    auto compiled = Regex::compile(bad, Regex::None);
    ASSERT_FALSE(compiled.has_value()) << bad;
    EXPECT_EQ(compiled.error().domain, "RegexErrorDomain");
    EXPECT_FALSE(compiled.error().message.empty());
  }
  EXPECT_FALSE(Regex::compile("(").has_value());
}

TEST(Regex, MatchesAndFindsWithUtf16Ranges) {
  // Group 1 takes the digits and group 2 the name, which cannot itself contain a # sign.
  auto re = Regex::compile("@(\\d+)\\(#([^#]+)#\\)");
  ASSERT_TRUE(re);
  // "中" is one UTF-16 unit and three bytes; the emoji two units and four bytes.
  std::string text = "中\xF0\x9F\x98\x80@12(#Tom#) and @7(#李#)";
  auto all = re->findAll(text);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].text(), "@12(#Tom#)");
  // The two characters before the @ give 1 + 2 = 3 units, and 3 + 4 = 7 bytes.
  EXPECT_EQ(all[0].whole().location, 3u);
  EXPECT_EQ(all[0].whole().length, 10u);
  EXPECT_EQ(all[0].whole().byteOffset, 7u);
  EXPECT_EQ(all[0].groups[1].text, "12");
  EXPECT_EQ(all[1].groups[2].text, "李");
  EXPECT_EQ(all[1].groups[2].length, 1u);
  EXPECT_EQ(all[1].groups[2].byteLength, 3u);

  EXPECT_TRUE(re->contains(text));
  EXPECT_FALSE(re->matches(text));
  EXPECT_TRUE(re->matches("@1(#a#)"));
  EXPECT_FALSE(re->firstMatch("@12(#a#b#)").has_value());
  EXPECT_TRUE(re->findAll("").empty());

  auto optional = Regex::compile("a(b)?");
  auto m = optional->firstMatch("a");
  ASSERT_TRUE(m);
  // A group that took no part still has its entry; matched tells it from one that matched empty
  // text.
  EXPECT_FALSE(m->groups[1].matched);

  EXPECT_TRUE(Regex::compile("^abc$", Regex::CaseInsensitive)->matches("ABC"));
}

TEST(Regex, SplitKeepsCapturedSeparatorsAndEmptyPieces) {
  auto faces = Regex::compile("(\\(#[^#]+\\))");
  using V = std::vector<std::string>;
  EXPECT_EQ(faces->split(" hi(#smile)(#cry) "), (V{" hi", "(#smile)", "", "(#cry)", " "}));
  EXPECT_EQ(faces->split("plain"), (V{"plain"}));
  // Empty input gives no pieces at all, not one empty piece.
  EXPECT_EQ(faces->split(""), V{});
  EXPECT_EQ(Regex::compile(",")->split("a,,b"), (V{"a", "", "b"}));
}

TEST(Regex, ReplaceAllWithGroupsAndBadTemplates) {
  auto re = Regex::compile("(\\d+)");
  EXPECT_EQ(re->replaceAll("a1b22", "<$1>"), "a<1>b<22>");
  EXPECT_EQ(re->replaceAll("no digits", "x"), "no digits");
  auto bad = re->replaceAll("a1", "$9");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().domain, "RegexErrorDomain");
}

TEST(Regex, InvalidUtf8IsReadWithReplacementCharacters) {
  auto re = Regex::compile("b");
  auto m = re->firstMatch(
      "a\xFF"
      "b");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->whole().location, 2u);
  // Byte offsets count in the converted text: in the input itself, b is at byte 2.
  EXPECT_EQ(m->whole().byteOffset, 4u);  // after "a" and the three-byte U+FFFD
}
