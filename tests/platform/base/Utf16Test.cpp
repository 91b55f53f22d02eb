#include <gtest/gtest.h>

#include "platform/base/Utf16.h"

// "a", "中" (3 bytes, 1 unit), an emoji outside the BMP (4 bytes, 2 units), "b".
static const std::string kMixed =
    "a中\xF0\x9F\x98\x80"
    "b";

TEST(Utf16, LengthsAndSubstringsCountUtf16Units) {
  EXPECT_EQ(base::utf16Length(""), 0u);
  EXPECT_EQ(base::utf16Length(kMixed), 5u);
  EXPECT_EQ(base::utf16Substring(kMixed, 1, 1), "中");
  EXPECT_EQ(base::utf16Substring(kMixed, 2, 2), "\xF0\x9F\x98\x80");
  EXPECT_EQ(base::utf16Substring(kMixed, 4, 100), "b");
  EXPECT_EQ(base::utf16Substring(kMixed, 5, 1), "");
  EXPECT_EQ(base::utf16Substring(kMixed, 99, 1), "");
  // Cutting the pair in half gives a replacement character, never a broken string.
  EXPECT_EQ(base::utf16Substring(kMixed, 2, 1), "\xEF\xBF\xBD");
  EXPECT_EQ(base::utf16At(kMixed, 1), u'中');
  EXPECT_EQ(base::utf16At(kMixed, 9), 0);
}

TEST(Utf16, ConversionsRoundTripAndReplaceBadInput) {
  EXPECT_EQ(base::utf16ToUtf8(base::utf8ToUtf16(kMixed)), kMixed);
  EXPECT_EQ(base::utf8ToUtf16(kMixed).size(), 5u);

  const std::pair<std::string, std::string> bad[] = {
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                                                     // stray byte
      {"\xE4\xB8", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // truncated sequence
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
  };
  for (const auto& [in, out] : bad) {
    EXPECT_FALSE(base::isValidUtf8(in));
    EXPECT_EQ(base::sanitizeUtf8(in), out);
    EXPECT_EQ(base::utf16ToUtf8(base::utf8ToUtf16(in)), out);
  }
  EXPECT_TRUE(base::isValidUtf8(kMixed));
  EXPECT_TRUE(base::isValidUtf8("\xEF\xBF\xBD"));  // a real U+FFFD is valid

  std::u16string lone = {u'x', 0xD800, u'y', 0xDC00};
  EXPECT_EQ(base::utf16ToUtf8(lone), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

// A lone surrogate written as three bytes is malformed UTF-8; callers that pair
// UTF-16 halves themselves can keep it. Other malformed input is U+FFFD either way.
TEST(Utf16, DecoderReplacesOrKeepsEncodedSurrogates) {
  struct Case {
    const char* bytes;
    char32_t replaced, kept;
    std::size_t advance;
  } cases[] = {
      {"\xED\xA0\xBD", 0xFFFD, 0xD83D, 3},                                   // high half
      {"\xED\xB8\x80", 0xFFFD, 0xDE00, 3},                                   // low half
      {"\xE2\x82\xAC", 0x20AC, 0x20AC, 3}, {"\xC0\x80", 0xFFFD, 0xFFFD, 1},  // overlong
      {"\xED\xA0", 0xFFFD, 0xFFFD, 1},                                       // cut short
  };
  for (const auto& c : cases) {
    std::size_t i = 0, k = 0;
    EXPECT_EQ(base::decodeUtf8(c.bytes, i), c.replaced) << c.bytes;
    EXPECT_EQ(base::decodeUtf8(c.bytes, k, base::Surrogates::Keep), c.kept) << c.bytes;
    EXPECT_EQ(k, c.kept == 0xFFFD ? 1u : c.advance);
  }
}
