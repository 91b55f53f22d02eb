/*
 * Pins down how Value and the containers and geometry it can hold compare, hash, copy and
 * serialise. Arrays and dictionaries are held by reference, so the tests separate plain copies,
 * which see later changes, from deep copies, which do not. The Dictionary tests run through small
 * and large sizes, because order, lookups and removal must give the same answers with or without
 * an index. Geometry is compared both in memory and in the dictionary form that JSON and property
 * lists write.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "platform/base/Json.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Value.h"

using base::Array;
using base::Dictionary;
using base::Value;

TEST(Value, NumbersCompareByValueAcrossKinds) {
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(true), Value(1));
  EXPECT_NE(Value(1), Value("1"));
  // Absent and null are distinct: a lookup that finds nothing gives Value(), and setting Value()
  // removes a key.
  EXPECT_NE(Value(), Value::null());
  // The fraction is dropped, not rounded: 2.9 gives 2.
  EXPECT_EQ(Value(2.9).intValue(), 2);
}

TEST(Value, ContainersAreSharedAndDeepCopyIsNot) {
  auto inner = Dictionary::make({{"uid", 7}});
  auto outer = Array::make({Value(inner)});
  Value a(outer);
  Value b = a;  // shares
  Value c = a.deepCopy();
  // The change is made through inner, which a and b both reach by way of outer, so b reads 8. The
  // deep copy c has its own dictionary and still reads 7, which is also why a and c no longer
  // compare equal.
  inner->set("uid", 8);
  EXPECT_EQ(b.arrayValue()->at(0).dictionaryValue()->get("uid"), Value(8));
  EXPECT_EQ(c.arrayValue()->at(0).dictionaryValue()->get("uid"), Value(7));
  EXPECT_FALSE(a == c);
}

TEST(Value, PlaceholdersRefuseChanges) {
  // A refused change is reported by the false result, so a caller that ignores it loses the write
  // silently.
  EXPECT_FALSE(Dictionary::emptyPlaceholder()->set("k", 1));
  EXPECT_FALSE(Array::emptyPlaceholder()->push(1));
  EXPECT_EQ(Dictionary::emptyPlaceholder()->count(), 0u);
}

TEST(Value, GeometryIsEqualByKindAndNumbersAndWritesItsDictionaryForm) {
  using base::Geometry;
  const Geometry rect{Geometry::Kind::Rect, 1.5, -2, 320, 480.25};
  Value a(rect);
  Value copy = a;
  EXPECT_EQ(copy.geometryValue(), rect);
  EXPECT_EQ(a, Value(rect));
  EXPECT_EQ(a.hash(), Value(rect).hash());
  EXPECT_NE(a, Value(Geometry{Geometry::Kind::Rect, 1.5, -2, 320, 480}));
  EXPECT_NE(Value(Geometry{Geometry::Kind::Point, 3, 4}), Value(Geometry{Geometry::Kind::Rect, 3, 4}));
  // A geometry is not equal to its own dictionary form, so a value that has been through JSON no
  // longer equals the original. That is why the expected value further down is built from
  // dictionaries.
  EXPECT_NE(a, Value(rect.dictionary()));
  // -0.0 and 0.0 compare equal, so their hashes must agree too; hashing the raw bits would give
  // two different results.
  EXPECT_EQ(Value(Geometry{Geometry::Kind::Size, 0, 0, -0.0, 1}).hash(),
            Value(Geometry{Geometry::Kind::Size, 0, 0, 0.0, 1}).hash());
  EXPECT_EQ(Value(1).geometryValue(), std::nullopt);
  EXPECT_EQ(a.description(), "{{1.5, -2}, {320, 480.25}}");

  // Text and property lists carry no such value: they get the dictionary form.
  auto d = Dictionary::make({{"r", a},
                             {"p", Value(Geometry{Geometry::Kind::Point, 3, 4.5})},
                             {"s", Value(Geometry{Geometry::Kind::Size, 0, 0, 0.5, 60})}});
  auto expected = Dictionary::make({{"r", rect.dictionary()},
                                    {"p", Dictionary::make({{"X", 3}, {"Y", 4.5}})},
                                    {"s", Dictionary::make({{"Width", 0.5}, {"Height", 60}})}});
  EXPECT_EQ(base::Json::parse(base::Json::write(Value(d)).value()).value(), Value(expected));
  ASSERT_TRUE(base::PropertyList::representable(Value(d)));
  EXPECT_EQ(base::PropertyList::parse(base::PropertyList::serialize(Value(d)).value()), Value(expected));
  // An infinite width cannot be written to a property list, so representable has to be asked
  // before serialize.
  EXPECT_FALSE(base::PropertyList::representable(
      Value(Geometry{Geometry::Kind::Rect, 0, 0, std::numeric_limits<double>::infinity(), 1})));
}

TEST(Value, GeometryReadsBackExactlyWhereverItIsKept) {
  using base::Geometry;
  using K = Geometry::Kind;
  // Numbers in steps of a power of two down to 1/32768, not too far from zero, lie
  // in the value; the others (finer fractions, huge or unbounded numbers) in a box.
  const Geometry cases[] = {
      {K::Rect, 0, 0, 0, 0},
      {K::Rect, 51.5, 41, 248, 0.015625},
      {K::Rect, 60 + 13 * 1234 / 2048.0, 17, 240 - 13 * 977 / 2048.0, 13 * 2355 / 2048.0},
      {K::Rect, -134217728, 134217727.5, -0.5, 1},
      {K::Rect, 268435456, 0, 0, 0},
      {K::Rect, 3, 0, 1.0 / 32768, -4096},
      {K::Rect, 3, 0, 1.0 / 65536, 0},
      {K::Point, -3, 4.5, 0, 0},
      {K::Size, 0, 0, 320, 480},
      {K::Rect, 60.123456789, 17, 240 - 26.345, 3.4028234663852886e38},
      {K::Rect, 0, 0, 1.0 / 3, 0},
      {K::Size, 0, 0, 1e-300, -std::numeric_limits<double>::infinity()},
  };
  // Each geometry is read back after construction, copy and move, so both ways of keeping the
  // numbers must carry them over exactly and hash alike.
  for (const Geometry& g : cases) {
    Value v(g);
    SCOPED_TRACE(v.description());
    EXPECT_TRUE(v.isGeometry());
    EXPECT_EQ(v.geometryValue(), g);
    Value copy = v;
    Value moved = std::move(copy);
    EXPECT_EQ(moved.geometryValue(), g);
    EXPECT_EQ(moved, v);
    EXPECT_EQ(moved.hash(), v.hash());
    auto list = Array::make({v, v});
    // Removing the first element moves the second one down to index 0, and its numbers must
    // survive that shift.
    list->removeAt(0);
    EXPECT_EQ(list->at(0).geometryValue(), g);
  }
  // NaN is unequal even to itself, so comparing whole geometries would fail here; only x is
  // examined.
  Value nan(Geometry{K::Point, std::nan(""), 1, 0, 0});
  EXPECT_TRUE(std::isnan(nan.geometryValue()->x));
}

TEST(Dictionary, KeepsInsertionOrderWithIndexAcrossGrowthAndRemoval) {
  Dictionary d;
  for (int i = 0; i < 100; ++i) d.set("key" + std::to_string(i), i);
  EXPECT_EQ(d.get("key57"), Value(57));
  d.remove("key3");
  // Entries behind key3 have moved down one place, so key57 is found only if the index was
  // corrected along with them.
  EXPECT_EQ(d.get("key57"), Value(57));
  EXPECT_FALSE(d.contains("key3"));
  EXPECT_EQ(d.entries()[3].first, "key4");
  // Setting an existing key replaces the value in place: key4 stays at position 3, where the
  // removal of key3 put it.
  d.set("key4", "x");
  EXPECT_EQ(d.entries()[3].second, Value("x"));
  d.set("key5", Value());  // absent removes
  // 100 keys less key3 and key5 leaves 98.
  EXPECT_EQ(d.count(), 98u);
}

TEST(Dictionary, IndexedLookupsMatchAModelThroughMutationsAndCopies) {
  Dictionary d;
  std::map<std::string, int> model;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 60; ++i) {
      // 7 and 45 share no factor, so the first 45 steps of a round touch each key once and the
      // last 15 come back to some of them. Keys are thus added, overwritten, removed and added
      // again in a scattered order.
      std::string key = "k" + std::to_string((i * 7 + round) % 45);
      if ((i + round) % 5 == 0) {
        // Removing a key that is not there must return false, just as the model's erase returns 0.
        EXPECT_EQ(d.remove(key), model.erase(key) == 1) << key;
      } else {
        d.set(key, i);
        model[key] = i;
      }
    }
    Dictionary copy = d;
    // Writing to the copy must leave the original alone, entries and index alike; the lookups
    // below then compare both against the model.
    copy.set("only-in-copy", 1);
    EXPECT_FALSE(d.contains("only-in-copy"));
    ASSERT_EQ(d.count(), model.size());
    for (int i = 0; i < 45; ++i) {
      std::string key = "k" + std::to_string(i);
      auto it = model.find(key);
      EXPECT_EQ(d.get(key), it == model.end() ? Value() : Value(it->second)) << key;
      EXPECT_EQ(copy.get(key), d.get(key)) << key;
    }
  }
}

TEST(Dictionary, AdoptedEntriesDropDuplicatesKeepingTheLastValue) {
  for (int size : {3, 16, 17, 40}) {
    std::vector<Dictionary::Entry> entries;
    for (int i = 0; i < size; ++i) entries.emplace_back("k" + std::to_string(i), i);
    // Three repeats follow the unique keys, so size 3 hands over six entries and must end with
    // three. k0 keeps its first place with "last", and k1 takes "final", the later of its two
    // repeats.
    entries.emplace_back("k0", "last");
    entries.emplace_back("k1", "again");
    entries.emplace_back("k1", "final");
    Dictionary d(std::move(entries));
    EXPECT_EQ(d.count(), static_cast<std::size_t>(size)) << size;
    EXPECT_EQ(d.entries()[0].second, Value("last")) << size;
    EXPECT_EQ(d.get("k1"), Value("final")) << size;
    EXPECT_EQ(d.get("k" + std::to_string(size - 1)), Value(size - 1)) << size;
  }
}

TEST(Dictionary, MadeWithRoomKeepsEveryEntryAsItGrowsOutOfIt) {
  // Past the room made with it, past the size that gets an index, then shrunk,
  // copied and cleared: every read answers as a dictionary made without room.
  for (std::size_t room : {0u, 1u, 4u, 40u}) {
    auto d = Dictionary::withCapacity(room);
    for (int i = 0; i < 50; ++i) {
      d->set("entry number " + std::to_string(i), i);
      // The first key is read again after every insertion, because growth can move the storage it
      // lies in; a stale position or key would show at the very step that broke it.
      ASSERT_EQ(d->get("entry number 0"), Value(0)) << room << " " << i;
      ASSERT_EQ(d->get("entry number " + std::to_string(i)), Value(i)) << room;
    }
    d->remove("entry number 10");
    d->set("entry number 11", "changed");
    Dictionary copy = *d;
    EXPECT_EQ(copy, *d) << room;
    EXPECT_EQ(d->count(), 49u) << room;
    // With number 10 gone, number 11 moves into position 10, and changing its value does not move
    // it again.
    EXPECT_EQ(d->entries()[10].first, "entry number 11") << room;
    EXPECT_EQ(d->get("entry number 11"), Value("changed")) << room;
    EXPECT_TRUE(d->clear());
    // A cleared dictionary must take new keys, with nothing of the old lookup state left to
    // mislead get.
    EXPECT_TRUE(d->set("again", 1));
    EXPECT_EQ(d->get("again"), Value(1)) << room;
  }
  // Passing false as the second argument makes a dictionary that refuses set, even with room to
  // spare.
  EXPECT_FALSE(Dictionary::withCapacity(2, false)->set("k", 1));
}

TEST(Dictionary, MadeFromALiteralListAsRepeatedSetsWould) {
  // entries only refers to a backing array, which lives as long as the cases because they are
  // brace-initialised in place. A Case copied out to outlive them would dangle. expected is a
  // vector of pairs, not a map, so that order is checked as well.
  struct Case {
    std::initializer_list<Dictionary::Entry> entries;
    std::vector<std::pair<std::string, Value>> expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{{"a", 1}, {"longer key text", "x"}}, {{"a", 1}, {"longer key text", "x"}}},
      // A repeated key keeps its first place and takes the last value.
      {{{"repeated key", 1}, {"b", 2}, {"repeated key", 3}}, {{"repeated key", 3}, {"b", 2}}},
      // An absent value leaves the key out, or takes an earlier one away.
      {{{"a", Value()}, {"b", 2}}, {{"b", 2}}},
      {{{"a", 1}, {"b", 2}, {"a", Value()}}, {{"b", 2}}},
      {{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}},
       {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}}},
  };
  for (const Case& c : cases) {
    auto d = Dictionary::make(c.entries);
    // The loop below indexes entries() by the expected size, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(d->count(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(d->entries()[i].first, c.expected[i].first);
      EXPECT_EQ(d->entries()[i].second, c.expected[i].second) << c.expected[i].first;
    }
  }
}
