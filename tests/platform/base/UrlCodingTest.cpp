/*
 * Tests percent-encoding and two ways of decoding: a lenient one that leaves broken escapes as
 * they stand, and a strict one that returns an empty optional for them and for bytes that are not
 * valid UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/base/UrlCoding.h"

TEST(UrlCoding, EncodesAllButUnreservedWithUpperCaseHex) {
  EXPECT_EQ(base::percentEncodeRfc3986("a b&c/~"), "a%20b%26c%2F~");
  EXPECT_EQ(base::percentEncodeRfc3986("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(base::percentEncodeRfc3986("+=*!'()"), "%2B%3D%2A%21%27%28%29");
  EXPECT_EQ(base::percentEncodeRfc3986("中"), "%E4%B8%AD");
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  EXPECT_EQ(base::percentEncodeRfc3986(std::string("\0\xff", 2)), "%00%FF");
  EXPECT_EQ(base::percentEncodeRfc3986(""), "");
}

TEST(UrlCoding, LenientDecodeKeepsMalformedEscapes) {
  EXPECT_EQ(base::percentDecode("x%20y%e4%B8%AD"), "x y中");
  EXPECT_EQ(base::percentDecode("a+b"), "a+b");
  EXPECT_EQ(base::percentDecode("a+b", true), "a b");
  EXPECT_EQ(base::percentDecode("100%"), "100%");
  EXPECT_EQ(base::percentDecode("%4"), "%4");
  EXPECT_EQ(base::percentDecode("%zz%41"), "%zzA");
}

TEST(UrlCoding, StrictDecodeRefusesBadEscapesAndBadUtf8) {
  EXPECT_EQ(base::percentDecodeUtf8("x%20y+z"), "x y+z");
  EXPECT_EQ(base::percentDecodeUtf8("%E4%B8%AD"), "中");
  EXPECT_EQ(base::percentDecodeUtf8(""), "");
  // The last three are well-formed escapes whose bytes are not UTF-8: a sequence cut short, a byte
  // that never occurs in it, and an overlong form of the slash.
  for (const char* bad : {"%", "%4", "%G1", "%E4%B8", "%FF", "%C0%AF"}) {
    EXPECT_FALSE(base::percentDecodeUtf8(bad).has_value()) << bad;
  }
}
