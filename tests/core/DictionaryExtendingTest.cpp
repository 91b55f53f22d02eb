/*
 * Checks the typed readers and writers that work over a dictionary. Number readers must turn any
 * stored value into a number and never fail, so a table runs each reader over the same keys.
 * Writers are checked by reading back what they stored, and geometry also goes out through JSON
 * text and back in. The remaining tests fix what counts as unreadable: geometry falls back to
 * zero, while text and selector readers return an empty optional.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "core/DictionaryExtending.h"
#include "platform/base/Json.h"

using base::Array;
using base::Dictionary;
using base::Value;

// Each row of the table below names one key and what every reader must make of it, so a change to
// one conversion shows up beside the others.
TEST(DictionaryExtending, NumberReadersAcceptNumbersAndText) {
  // The values cover a plain number, text with a numeric start, fractions, numbers beyond 32 bits
  // in both directions, null, a list, and text with no digits at all.
  auto d = Dictionary::make({{"i", 7},
                             {"s", "12abc"},
                             {"d", 2.9},
                             {"t", true},
                             {"big", 5000000000LL},
                             {"neg", "-5000000000"},
                             {"z", Value::null()},
                             {"a", Array::make({Value(1)})},
                             {"yes", "yes"},
                             {"half", 0.5},
                             {"fs", "1.5e2"}});
  // One expected result per reader. The integer columns drop the fraction, so 2.9 gives 2, and the
  // 32-bit column stops at its limits: 5000000000 reads as the largest int32 and "-5000000000" as
  // the smallest.
  struct Case {
    const char* key;
    std::int32_t i;
    std::int64_t ll;
    double dbl;
    bool b;
  } cases[] = {
      {"i", 7, 7, 7, true},
      {"s", 12, 12, 12, true},
      {"d", 2, 2, 2.9, true},
      {"t", 1, 1, 1, true},
      {"big", std::numeric_limits<std::int32_t>::max(), 5000000000LL, 5e9, true},
      {"neg", std::numeric_limits<std::int32_t>::min(), -5000000000LL, -5e9, true},
      {"z", 0, 0, 0, false},
      {"a", 0, 0, 0, false},
      {"missing", 0, 0, 0, false},
      {"yes", 0, 0, 0, true},
      {"half", 0, 0, 0.5, true},
      {"fs", 1, 1, 150, true},
  };
  // The bool is not taken from the integer result: 0.5 reads as integer 0 yet is true, and "yes"
  // is true although every number reader gives 0. "1.5e2" is 1 to the integer readers, which stop
  // at the point, and 150 to the floating ones.
  for (const auto& c : cases) {
    EXPECT_EQ(intValueForKey(*d, c.key), c.i) << c.key;
    // Compared with the 32-bit column on purpose: the long reader has the int32 range even where
    // the platform's long is wider, so "big" is clamped here and whole only in the long long
    // reader.
    EXPECT_EQ(longValueForKey(*d, c.key), c.i) << c.key;
    EXPECT_EQ(longLongValueForKey(*d, c.key), c.ll) << c.key;
    EXPECT_EQ(doubleValueForKey(*d, c.key), c.dbl) << c.key;
    EXPECT_FLOAT_EQ(floatValueForKey(*d, c.key), static_cast<float>(c.dbl)) << c.key;
    EXPECT_EQ(boolValueForKey(*d, c.key), c.b) << c.key;
  }
  // A stored null and a missing key both read as 0 and false, so this is the call that tells them
  // apart.
  EXPECT_TRUE(hasValueForKey(*d, "z"));
  EXPECT_FALSE(hasValueForKey(*d, "missing"));
}

TEST(DictionaryExtending, WritersStoreNumbersThatReadBack) {
  Dictionary d;
  setIntValue(d, -3, "i");
  setBoolValue(d, true, "b");
  setDoubleValue(d, 0.25, "d");
  setFloatValue(d, 1.5f, "f");
  setLongValue(d, 9, "l");
  // 2 to the power of 40 does not fit 32 bits, so a writer that narrowed the value would fail the
  // read below.
  setLongLongValue(d, 1LL << 40, "ll");
  // The number readers accept either kind, so the stored kind has to be checked directly.
  EXPECT_TRUE(d.get("i").isInt());
  EXPECT_TRUE(d.get("b").isBool());
  EXPECT_EQ(intValueForKey(d, "i"), -3);
  EXPECT_TRUE(boolValueForKey(d, "b"));
  EXPECT_EQ(doubleValueForKey(d, "d"), 0.25);
  EXPECT_EQ(floatValueForKey(d, "f"), 1.5f);
  EXPECT_EQ(longValueForKey(d, "l"), 9);
  EXPECT_EQ(longLongValueForKey(d, "ll"), 1LL << 40);

  // A dictionary made with false takes no entries. The writers must leave it unchanged without
  // failing, including the one that builds a nested dictionary first.
  Dictionary frozen(false);
  setIntValue(frozen, 1, "i");
  setRect(frozen, gfx::Rect(1, 2, 3, 4), "r");
  EXPECT_EQ(frozen.count(), 0u);
}

TEST(DictionaryExtending, GeometryRoundTripsThroughItsDictionaryForm) {
  Dictionary d;
  // All four numbers have exact binary forms, so the comparisons after the round trip can be
  // exact.
  const gfx::Rect rect(1.5, -2, 320, 480.25);
  setRect(d, rect, "r");
  setPoint(d, gfx::Point{3, 4.5}, "p");
  setSize(d, gfx::Size{0.5, 60}, "s");
  // The order of the names is part of the check, not just their presence.
  EXPECT_EQ(d.get("r").dictionaryValue()->keys(), (std::vector<std::string>{"X", "Y", "Width", "Height"}));
  EXPECT_EQ(rectValueForKey(d, "r"), rect);
  EXPECT_EQ(pointValueForKey(d, "p"), (gfx::Point{3, 4.5}));
  EXPECT_EQ(sizeValueForKey(d, "s"), (gfx::Size{0.5, 60}));

  // Through text and back, as stored files carry them.
  Value back = base::Json::parse(base::Json::write(Value(Dictionary::create(d))).value()).value();
  // The parsed dictionary shares nothing with the one written, so this proves that the text alone
  // carries the fractions and the negative Y.
  EXPECT_EQ(rectValueForKey(*back.dictionaryValue(), "r"), rect);
  EXPECT_EQ(sizeValueForKey(*back.dictionaryValue(), "s"), (gfx::Size{0.5, 60}));

  // Integers in the form read too.
  auto ints = Dictionary::make({{"r", Dictionary::make({{"X", 1}, {"Y", 2}, {"Width", 3}, {"Height", 4}})}});
  EXPECT_EQ(rectValueForKey(*ints, "r"), gfx::Rect(1, 2, 3, 4));
}

TEST(DictionaryExtending, GeometryThatCannotBeReadIsZero) {
  // Four shapes that are not a full geometry form: a text that looks like a rectangle, a form
  // without Height, a form whose X is text, and a bare list.
  auto d = Dictionary::make({{"text", "{{1,2},{3,4}}"},
                             {"partial", Dictionary::make({{"X", 1}, {"Y", 2}, {"Width", 3}})},
                             {"stringy", Dictionary::make({{"X", "1"}, {"Y", 2}})},
                             {"list", Array::make({Value(1), Value(2)})}});
  // A partial form gives the whole zero rectangle, not one with X, Y and Width filled in. Text in
  // a member is refused here, although the plain number readers would accept "1".
  for (const char* key : {"text", "partial", "stringy", "list", "missing"})
    EXPECT_EQ(rectValueForKey(*d, key), gfx::Rect()) << key;
  for (const char* key : {"text", "stringy", "list", "missing"})
    EXPECT_EQ(pointValueForKey(*d, key), gfx::Point()) << key;
  EXPECT_EQ(pointValueForKey(*d, "partial"), (gfx::Point{1, 2}));  // a point needs only X and Y
  // Width is there, but without Height the size is zero as a whole.
  EXPECT_EQ(sizeValueForKey(*d, "partial"), gfx::Size());
}

TEST(DictionaryExtending, GeometryValuesReadAsTheirDictionaryFormsWould) {
  using base::Geometry;
  // Every kind is read as every kind. The two storage forms are compared with each other and not
  // with fixed numbers, so mismatches, such as a point read as a rectangle, must also agree.
  for (Geometry g :
       {Geometry{Geometry::Kind::Rect, 1.5, -2, 320, 480.25}, Geometry{Geometry::Kind::Point, 3, 4.5},
        Geometry{Geometry::Kind::Size, 0, 0, 0.5, 60}}) {
    auto d = Dictionary::make({{"value", Value(g)}, {"form", g.dictionary()}});
    SCOPED_TRACE(Value(g).description());
    EXPECT_EQ(rectValueForKey(*d, "value"), rectValueForKey(*d, "form"));
    EXPECT_EQ(pointValueForKey(*d, "value"), pointValueForKey(*d, "form"));
    EXPECT_EQ(sizeValueForKey(*d, "value"), sizeValueForKey(*d, "form"));
  }
}

TEST(DictionaryExtending, TextAndActions) {
  Dictionary d;
  setCString(d, "桔瓦", "c");
  EXPECT_EQ(cStringForKey(d, "c"), "桔瓦");
  // Writing a null text removes the entry, so the key is gone and not merely empty.
  setCString(d, nullptr, "c");
  EXPECT_FALSE(hasValueForKey(d, "c"));
  setIntValue(d, 5, "n");
  // A number is not turned into text: the reader returns nothing, in contrast to the number
  // readers, which do accept text.
  EXPECT_FALSE(cStringForKey(d, "n").has_value());

  setSelector(d, "onRefresh", "action");
  EXPECT_EQ(selectorForKey(d, "action"), "onRefresh");
  // Unlike the text writer above, a null selector leaves the stored one in place.
  setSelector(d, nullptr, "action");
  EXPECT_EQ(selectorForKey(d, "action"), "onRefresh");
  EXPECT_FALSE(selectorForKey(d, "n").has_value());
  EXPECT_FALSE(selectorForKey(d, "missing").has_value());
}
