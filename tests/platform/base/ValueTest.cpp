#include "platform/base/Value.h"

#include <gtest/gtest.h>

using base::Array;
using base::Dictionary;
using base::Value;

TEST(Value, NumbersCompareByValueAcrossKinds) {
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(true), Value(1));
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_NE(Value(), Value::null());
  EXPECT_EQ(Value(2.9).intValue(), 2);
}

TEST(Value, ContainersAreSharedAndDeepCopyIsNot) {
  auto inner = Dictionary::make({{"uid", 7}});
  auto outer = Array::make({Value(inner)});
  Value a(outer);
  Value b = a;  // shares
  Value c = a.deepCopy();
  inner->set("uid", 8);
  EXPECT_EQ(b.arrayValue()->at(0).dictionaryValue()->get("uid"), Value(8));
  EXPECT_EQ(c.arrayValue()->at(0).dictionaryValue()->get("uid"), Value(7));
  EXPECT_FALSE(a == c);
}

TEST(Value, PlaceholdersRefuseChanges) {
  EXPECT_FALSE(Dictionary::emptyPlaceholder()->set("k", 1));
  EXPECT_FALSE(Array::emptyPlaceholder()->push(1));
  EXPECT_EQ(Dictionary::emptyPlaceholder()->count(), 0u);
}

TEST(Dictionary, KeepsInsertionOrderWithIndexAcrossGrowthAndRemoval) {
  Dictionary d;
  for (int i = 0; i < 100; ++i) d.set("key" + std::to_string(i), i);
  EXPECT_EQ(d.get("key57"), Value(57));
  d.remove("key3");
  EXPECT_EQ(d.get("key57"), Value(57));
  EXPECT_FALSE(d.contains("key3"));
  EXPECT_EQ(d.entries()[3].first, "key4");
  d.set("key4", "x");
  EXPECT_EQ(d.entries()[3].second, Value("x"));
  d.set("key5", Value());  // absent removes
  EXPECT_EQ(d.count(), 98u);
}
