/*
 * Checks that an id is taken from a value either whole, as a signed 64-bit number, or not at all,
 * and that no later step drops its high bits. The first test hands values straight to the id, the
 * second sends them through the JSON reader first, and the third compares, prints, orders and
 * hashes ids already built. The numbers sit around 2^31, 2^32 and 2^63, where a narrower step
 * would show.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_set>

#include "platform/base/Id.h"
#include "platform/base/Json.h"
#include "platform/base/Value.h"

using base::Id;
using base::Value;

TEST(Id, ReadsNumbersAndNumericTextWhole) {
  struct Case {
    Value value;
    std::optional<std::int64_t> id;
  } cases[] = {
      {Value(7), 7},
      {Value(2147483648LL), 2147483648LL},  // past 2^31
      {Value(4294967297LL), 4294967297LL},  // past 2^32: the low bits alone would read 1
      {Value(-5), -5},
      {Value(INT64_MAX), INT64_MAX},
      {Value(INT64_MIN), INT64_MIN},
      {Value("2147483648"), 2147483648LL},
      {Value("-2147483649"), -2147483649LL},
      {Value("+12"), 12},
      {Value("9223372036854775807"), INT64_MAX},
      {Value("-9223372036854775808"), INT64_MIN},
      {Value(3e9), 3000000000LL},
      // Not ids.
      {Value("9223372036854775808"), std::nullopt},
      {Value("12abc"), std::nullopt},
      {Value(" 12"), std::nullopt},
      {Value(""), std::nullopt},
      {Value("-"), std::nullopt},
      {Value(2.5), std::nullopt},
      {Value(9.3e18), std::nullopt},
      {Value(true), std::nullopt},
      {Value::null(), std::nullopt},
      {Value(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::Json::write(c.value).value_or("(absent)"));
    std::optional<Id> read = Id::read(c.value);
    ASSERT_EQ(read.has_value(), c.id.has_value());
    if (c.id) {
      EXPECT_EQ(read->value(), *c.id);
    }
    // Id::of folds a refusal into Id(0), so "12abc" gives 0 here while Id::read gives nothing;
    // only the latter tells a bad value from a real 0.
    EXPECT_EQ(Id::of(c.value), Id(c.id.value_or(0)));
  }
}

TEST(Id, AnswerIdsPastTheInt32RangeSurviveTheJsonReader) {
  // 6442450945 is 2^32 + 2^31 + 1, so 32 bits would turn it into -2147483647.
  auto answer = base::Json::parse(R"({"pid": 6442450945, "uid": "-3", "big": 18446744073709551615})");
  ASSERT_TRUE(answer.has_value());
  const auto& dict = *answer->dictionaryValue();
  EXPECT_EQ(Id::of(dict.get("pid")).value(), 6442450945LL);
  EXPECT_EQ(Id::of(dict.get("uid")).value(), -3);
  EXPECT_FALSE(Id::read(dict.get("big")));  // beyond 64 bits: no id at all, not a clamped one
}

TEST(Id, ComparesAndPrintsWhole) {
  // The cast turns 2^31 into -2^31, so wraps is the same id as low.
  Id high(2147483648LL), low(-2147483648LL),
      wraps(static_cast<std::int64_t>(static_cast<std::int32_t>(2147483648LL)));
  EXPECT_NE(high, wraps);  // the 32-bit reading of the same id is another id
  EXPECT_LT(low, Id(0));
  EXPECT_LT(Id(0), high);
  EXPECT_EQ(Id(5), *Id::parse("5"));
  EXPECT_EQ(high.text(), "2147483648");
  EXPECT_EQ(low.text(), "-2147483648");
  EXPECT_EQ(Id(INT64_MIN).text(), "-9223372036854775808");
  std::ostringstream out;
  out << Id(4294967297LL);
  EXPECT_EQ(out.str(), "4294967297");
  std::map<Id, int> ordered{{high, 1}, {low, 2}};
  EXPECT_EQ(ordered.begin()->first, low);
  EXPECT_EQ((std::unordered_set<Id>{high, high, low}).size(), 2u);
}
