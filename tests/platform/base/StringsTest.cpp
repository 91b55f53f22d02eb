/*
 * Tests helpers for UTF-8 text: trimming blanks, replacing substrings, and yes-or-no checks for
 * web addresses and digit strings.
 */
#include <gtest/gtest.h>

#include "platform/base/Strings.h"

// Blanks are matched as whole UTF-8 sequences: U+3000 is the three bytes e3 80 80, so a lone e3 80
// stays in the text, as does the invalid byte ff.
TEST(Strings, TrimmedTakesUnicodeBlanksOffBothEndsOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t\r\n\v\fa b\n", "a b"},
      {"\u3000评论\u3000", "评论"},  // ideographic space
      {"\u00a0x\u2009\u200a", "x"},  // no-break space, thin and hair spaces
      {"\u3000 \n", ""},             // blanks alone
      {"", ""},
      {"中 文", "中 文"},         // blanks inside stay
      {" \xe3\x80", "\xe3\x80"},  // a cut sequence at the end is text, not a blank
      {"\xff ", "\xff"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(base::trimmed(text), expected) << text;
}

// Matches do not overlap: in "aaa" the first two letters become b and the search resumes after
// them, where a single a is left, giving "ba". An empty search text leaves the input unchanged.
TEST(Strings, ReplaceAllReplacesLeftToRightWithoutSearchingReplacements) {
  EXPECT_EQ(base::replaceAll("[@1(#a#)@] [@2(#b#)@]", "@]", " "), "[@1(#a#)  [@2(#b#) ");
  EXPECT_EQ(base::replaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(base::replaceAll("ab", "a", "aa"), "aab");  // no endless growth
  EXPECT_EQ(base::replaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(base::replaceAll("", "a", "b"), "");
}

TEST(Strings, WebAddressesAreHttpWithAHostAndNoUserInfo) {
  const std::pair<const char*, bool> cases[] = {
      {"https://up.tavelo.test/3.9", true},
      {"HTTP://Example.test/a?b#c", true},
      {"http://user:pw@evil.test/", false},
      {"http://", false},
      {"http://a b/", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"tavelo://x", false},
      {"", false},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(base::isWebAddress(text), expected) << text;
}

// Length sets the limit: INT64_MAX has 19 digits and passes, a 20-digit text does not. Signs,
// blanks and digits of other scripts are refused.
TEST(Strings, DigitsAreOneToNineteenAsciiDigits) {
  const std::pair<const char*, bool> cases[] = {
      {"0", true},
      {"9223372036854775807", true},
      {"12345678901234567890", false},
      {"", false},
      {"-1", false},
      {"+1", false},
      {"1 ", false},
      {"١٢", false},
      {"0x1", false},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(base::isDigits(text), expected) << text;
}
