/*
 * Checks that a value packed and unpacked again is the same in type, content and mutability, and
 * which containers are rebuilt on the way. One helper makes the round trip and another walks two
 * trees side by side, carrying a path for its messages. The later tests look at identity instead:
 * containers that only the tree holds come back as new ones, with sharing inside the tree kept,
 * while objects, data and containers also held elsewhere come back as the very same.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/PackedValue.h"

namespace {

using base::Array;
using base::Dictionary;
using base::Geometry;
using base::PackedValue;
using base::Value;

// The packed form is a temporary that dies with this statement, so the returned value has to stand
// without it.
Value roundTrip(const Value& v) { return PackedValue(v).unpack(); }

// Equal as values and of the same type all the way down (== compares numbers by
// numeric value, so an integer and a double would pass it).
void expectSame(const Value& a, const Value& b, const std::string& where) {
  // A fatal check leaves this call only: on a type mismatch the accessors below are not tried on
  // the wrong kind, and the caller goes on with the next element.
  ASSERT_EQ(a.type(), b.type()) << where;
  EXPECT_EQ(a, b) << where;
  if (a.isArray()) {
    EXPECT_EQ(a.arrayValue()->isMutable(), b.arrayValue()->isMutable()) << where;
    for (std::size_t i = 0; i < a.arrayValue()->count(); ++i)
      expectSame(a.arrayValue()->at(i), b.arrayValue()->at(i), where + "[" + std::to_string(i) + "]");
  } else if (a.isDictionary()) {
    EXPECT_EQ(a.dictionaryValue()->isMutable(), b.dictionaryValue()->isMutable()) << where;
    EXPECT_EQ(a.dictionaryValue()->keys(), b.dictionaryValue()->keys()) << where;
    for (const auto& e : *a.dictionaryValue())
      expectSame(e.second, b.dictionaryValue()->get(e.first), where + "." + e.first.str());
  }
}

TEST(PackedValueTest, EveryKindOfValueComesBackAsItWas) {
  const std::string longKey(40, 'k');
  auto frozen = Dictionary::make({{"z", 1}, {"a", "b"}});
  // Frozen inside containers that are not, so mutability has to be kept for each container on its
  // own.
  frozen->setMutable(false);
  const std::vector<Value> cases = {
      Value(),
      Value::null(),
      Value(true),
      Value(false),
      Value(0),
      Value(-1),
      Value(300),
      Value(std::numeric_limits<long long>::max()),
      Value(std::numeric_limits<long long>::min()),
      Value(1.0),
      Value(-0.1),
      Value(std::numeric_limits<double>::infinity()),
      Value(""),
      Value("short"),
      Value("a text longer than any inline one, 汉字 and \xF0\x9F\x98\x80"),
      Value(std::string("nul\0inside", 10)),
      Value(Geometry{Geometry::Kind::Rect, 1.5, -2, 320, 0.25}),
      Value(Geometry{Geometry::Kind::Rect, 0.1, 1e300, 3, 4}),  // not exact as floats
      Value(Geometry{Geometry::Kind::Point, 7, 8, 0, 0}),
      Value(Geometry{Geometry::Kind::Size, 0, 0, 266, 40}),
      Value(Array::make()),
      Value(Array::create(std::vector<Value>{1, "x"}, false)),
      Value(
          Dictionary::make({{"element_type", "UNText"},
                            {"frame", Geometry{Geometry::Kind::Rect, 60, 41, 248, 20}},
                            {longKey.c_str(), Array::make({1, 2.5, Dictionary::make({{"deep", frozen}})})}})),
      base::Json::parse(R"({"news":[{"id":1,"t":"x"},{"id":-2,"list":[[],{}]}],"ok":true})")
          .value_or(Value()),
  };
  // The index starts the path shown on failure: a wrong second id in the last case reads
  // 23.news[1].id.
  for (std::size_t i = 0; i < cases.size(); ++i) expectSame(cases[i], roundTrip(cases[i]), std::to_string(i));
  EXPECT_TRUE(PackedValue().unpack().isAbsent());
}

TEST(PackedValueTest, ATreeComesBackInContainersOfItsOwnSharedWhereTheTreeSharedThem) {
  Value tree;
  const Dictionary* member = nullptr;
  {
    // The handle named shared ends with this scope, which leaves the containers to the tree alone.
    // The raw address is kept for comparison and is not followed.
    auto shared = Dictionary::make({{"text", "name"}});
    member = shared.get();
    auto table = Array::make({Array::make({shared})});
    tree = Value(Array::make({shared, Dictionary::make({{"group", table}})}));
  }
  PackedValue packed(tree);
  Value one = packed.unpack(), two = packed.unpack();
  for (const Value* v : {&one, &two}) {
    const auto& list = *v->arrayValue();
    const auto& first = list.at(0).dictionaryValue();
    // The second place of the shared dictionary: under group, the first cell of the first row.
    const auto& inTable =
        list.at(1).dictionaryValue()->get("group").arrayValue()->at(0).arrayValue()->at(0).dictionaryValue();
    EXPECT_EQ(first, inTable) << "one container, held in both places";
    EXPECT_NE(first.get(), member) << "made anew";
  }
  // The contents are equal at this point, so the check holds only because handles compare by
  // identity.
  EXPECT_NE(one.arrayValue(), two.arrayValue());
  // Changing one unpacked tree changes neither the other nor the next one.
  one.arrayValue()->at(0).dictionaryValue()->set("text", "changed");
  EXPECT_EQ(two.arrayValue()->at(0).dictionaryValue()->get("text").stringValue(), "name");
  EXPECT_EQ(packed.unpack().arrayValue()->at(0).dictionaryValue()->get("text").stringValue(), "name");
}

// Has no state of its own, as the test needs only its identity.
class Thing : public base::Object {};

TEST(PackedValueTest, ObjectsDataAndContainersHeldOutsideTheTreeAreTheVerySameAfterwards) {
  auto thing = std::make_shared<Thing>();
  // This local handle is what sets the store apart from the dictionaries of the test above:
  // somebody outside the tree can still change it, so a rebuilt copy would miss the change.
  auto store = Dictionary::make({{"count", 1}});  // a store that also holds it
  auto bytes = std::make_shared<const base::Bytes>(base::Bytes{1, 2, 3});
  Value tree(Array::make({Dictionary::make({{"object", base::ObjectRef(thing)},
                                            {"again", base::ObjectRef(thing)},
                                            {"data", bytes},
                                            {"store", store}}),
                          store}));
  Value back = roundTrip(tree);
  const auto& d = *back.arrayValue()->at(0).dictionaryValue();
  EXPECT_EQ(d.get("object").objectValue(), thing);
  EXPECT_EQ(d.get("again").objectValue(), thing);
  // Shared pointers compare by address, so a copy with the same three bytes would fail.
  EXPECT_EQ(d.get("data").dataValue(), bytes);
  EXPECT_EQ(d.get("store").dictionaryValue(), store);
  EXPECT_EQ(back.arrayValue()->at(1).dictionaryValue(), store);
  // A change through the store shows in the unpacked tree, as it did in the packed one.
  store->set("count", 2);
  EXPECT_EQ(d.get("store").dictionaryValue()->get("count").intValue(), 2);
  // The outer list had no holder but the tree, so it is made anew even though its last element is
  // the same store.
  EXPECT_NE(back.arrayValue(), tree.arrayValue());
}

}  // namespace
