/*
 * Tests text-to-number conversion in two styles, and number-to-text. The lenient readers take the
 * longest usable prefix, answer 0 when there is none and clamp what is out of range. The strict
 * parseInt64 answers nothing unless the whole text is a number that fits.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "platform/base/StringNumber.h"

using namespace base;

// Each text is read at both widths because the clamping differs: 5000000000 becomes INT32_MAX in
// 32 bits but fits in 64. Leading zeros do not count towards overflow, and a blank after the sign
// ends the number, so "- 5" is 0.
TEST(StringNumber, IntegersReadSignAndLongestDigitRunAndSaturate) {
  struct Case {
    const char* text;
    std::int32_t i32;
    std::int64_t i64;
  } cases[] = {
      {"12abc", 12, 12},
      {" \t\n-42", -42, -42},
      {"+7", 7, 7},
      {"2.9", 2, 2},
      {"", 0, 0},
      {"abc", 0, 0},
      {"- 5", 0, 0},
      {"2147483647", INT32_MAX, 2147483647},
      {"-2147483648", INT32_MIN, -2147483648LL},
      {"5000000000", INT32_MAX, 5000000000LL},
      {"-5000000000", INT32_MIN, -5000000000LL},
      {"9223372036854775807", INT32_MAX, INT64_MAX},
      {"-9223372036854775808", INT32_MIN, INT64_MIN},
      {"123456789012345678901234567890", INT32_MAX, INT64_MAX},
      {"-000000000000000000000000000001", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toInt32(c.text), c.i32) << c.text;
    EXPECT_EQ(toInt64(c.text), c.i64) << c.text;
  }
}

// The strict reader takes the whole text or nothing: no blanks, no trailing text,
// nothing beyond 64 bits.
TEST(StringNumber, StrictIntegersTakeTheWholeTextOrNothing) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"0042", 42},
      {"-7", -7},
      {"+7", 7},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"12abc", std::nullopt},
      {"1.0", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseInt64(text), expected) << text;
}

// Range is judged on the final value: 0.0001e400 is 1e396, above DBL_MAX, and 100000e-400 is
// 1e-395, too small for a double. An exponent mark without digits is ignored, so "1e" reads as 1.
TEST(StringNumber, DoublesReadFractionAndExponentAndClampOverflow) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"2.5e3x", 2500},
      {"  -1.5E-2", -0.015},
      {".5", 0.5},
      {"5.", 5},
      {"1e", 1},
      {"1e+", 1},
      {"7e-1", 0.7},
      {"", 0},
      {"abc", 0},
      {".", 0},
      {"inf", 0},
      {"nan", 0},
      {"0x10", 0},
      {"1e400", DBL_MAX},
      {"-1e400", -DBL_MAX},
      {"1e-400", 0},
      {"0.0001e400", DBL_MAX},
      {"100000e-400", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(toDouble(c.text), c.value) << c.text;
  EXPECT_EQ(toFloat("1e300"), FLT_MAX);
  EXPECT_FLOAT_EQ(toFloat("0.25"), 0.25f);
}

// One character decides: "  +0001" loses its blanks, sign and zeros and leaves 1, which is true.
// "0.5" leaves the point, so it is false although its value is not zero.
TEST(StringNumber, BoolLooksAtFirstCharacterAfterSpaceSignAndZeros) {
  for (const char* yes : {"YES", "y", "T", "true", "1", "9", "  +0001", "-5", "007"})
    EXPECT_TRUE(toBool(yes)) << yes;
  for (const char* no : {"", "0", "000", "NO", "false", "0.5", " 0x1", "abc", "+"})
    EXPECT_FALSE(toBool(no)) << no;
}

TEST(StringNumber, NumberTextOfDoubles) {
  EXPECT_EQ(numberText(3.0), "3");
  EXPECT_EQ(numberText(-0.0), "0");
  EXPECT_EQ(numberText(2.9), "2.9");
  EXPECT_EQ(numberText(-0.5), "-0.5");
  EXPECT_EQ(numberText(0.1), "0.1");
  EXPECT_EQ(numberText(1e20), "1e+20");
  // Enough digits must be written for the text to read back as exactly the same double.
  EXPECT_EQ(toDouble(numberText(1.0 / 3)), 1.0 / 3);
}
