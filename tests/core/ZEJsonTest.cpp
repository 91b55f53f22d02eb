/*
 * Pins down the JSON wrapper that the rest of the core reads server answers with. Reads never
 * fail: a missing, null or wrongly typed value comes back as an empty result, so calls can be
 * chained without checks. Writes report success as a bool and refuse shared placeholders and
 * absent values. Wrappers share their container, so a change made through a child or a copy shows
 * in the others. The tests parse small texts, read or change them, and mostly compare the text
 * that comes out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <unordered_set>

#include "core/ZEJson.h"

using base::Array;
using base::Dictionary;
using base::Value;

namespace {

// For texts that must hold an object or array. The tests for scalars and broken text call
// jsonWithJsonString themselves, since this check would fail them.
ZEJson parse(std::string_view text) {
  ZEJson j = ZEJson::jsonWithJsonString(text);
  EXPECT_TRUE(j.json().isContainer()) << text;
  return j;
}

}  // namespace

TEST(ZEJson, ChainedReadsNeedNoChecks) {
  ZEJson answer = parse(R"({"ret":1,"data":[{"uid":1},{"uid":2},{"uid":3},{"uid":"4004","name":"李四"}]})");
  EXPECT_EQ(answer.getJsonForKey("data").getJsonForIndex(3).getStringForKey("uid"), "4004");
  EXPECT_EQ(answer.getJsonForKey("data").getJsonForIndex(3).getLongLongForKey("uid"), 4004);
  EXPECT_EQ(answer.getJsonForKey("data").getJsonForIndex(3).getStringForKey("name"), "李四");
  EXPECT_EQ(answer.getJsonForKey("data").count(), 4u);
  // Every step of a broken chain is empty, never a failure.
  EXPECT_EQ(answer.getJsonForKey("nope").getJsonForIndex(9).getStringForKey("uid"), "");
  // The value under ret is the number 1, so its wrapper has no content and a read from it gives 0.
  EXPECT_EQ(answer.getJsonForKey("ret").getIntForKey("x"), 0);
  EXPECT_EQ(answer.getJsonForKey("data").getJsonForIndex(-1).count(), 0u);
}

TEST(ZEJson, TypedReadersFollowTheTextOfTheValue) {
  ZEJson j = parse(R"({"n":100,"s":"100","a":[1],"z":null,"t":true,"f":false,"d":2.9,"w":3.0,
    "mixed":"12abc","empty":"","letters":"abc","big":5000000000,"neg":"  -7","exp":"1e3","half":0.5,
    "yes":"YES","huge":1e300})");
  // Each row gives one value as the four readers see it. Integers stop at the first character that
  // does not fit: "12abc" gives 12, "1e3" gives 1 and 2.9 gives 2. Values too large are held at
  // the limit, so 5000000000 reads as 2147483647 in 32 bits. The bool is not simply the integer
  // tested against 0: "YES" is true although it reads as 0.
  struct Case {
    const char* key;
    const char* text;
    std::int32_t i;
    std::int64_t ll;
    bool b;
  } cases[] = {
      {"n", "100", 100, 100, true},
      {"s", "100", 100, 100, true},
      {"a", "", 0, 0, false},
      {"z", "", 0, 0, false},
      {"missing", "", 0, 0, false},
      {"t", "1", 1, 1, true},
      {"f", "0", 0, 0, false},
      {"d", "2.9", 2, 2, true},
      {"w", "3", 3, 3, true},
      {"mixed", "12abc", 12, 12, true},
      {"empty", "", 0, 0, false},
      {"letters", "abc", 0, 0, false},
      {"big", "5000000000", std::numeric_limits<std::int32_t>::max(), 5000000000LL, true},
      {"neg", "  -7", -7, -7, true},
      {"exp", "1e3", 1, 1, true},
      {"half", "0.5", 0, 0, false},
      {"yes", "YES", 0, 0, true},
      {"huge", "1e+300", std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int64_t>::max(),
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(j.getStringForKey(c.key), c.text) << c.key;
    EXPECT_EQ(j.getIntForKey(c.key), c.i) << c.key;
    EXPECT_EQ(j.getLongLongForKey(c.key), c.ll) << c.key;
    EXPECT_EQ(j.getBoolForKey(c.key), c.b) << c.key;
  }
  // The double reader does understand the exponent that the integer readers stop at.
  EXPECT_EQ(j.getDoubleForKey("exp"), 1000.0);
  EXPECT_EQ(j.getDoubleForKey("d"), 2.9);
  EXPECT_EQ(j.getDoubleForKey("t"), 1.0);

  // Index readers follow the same rules: "8x" gives 8 and true gives 1. An index below 0 or past
  // the end gives 0.
  ZEJson list = parse(R"([7,"8x",true,null])");
  EXPECT_EQ(list.getStringForIndex(0), "7");
  EXPECT_EQ(list.getIntForIndex(1), 8);
  EXPECT_EQ(list.getLongLongForIndex(2), 1);
  EXPECT_TRUE(list.getBoolForIndex(2));
  EXPECT_EQ(list.getStringForIndex(3), "");
  EXPECT_EQ(list.getIntForIndex(-1), 0);
  EXPECT_EQ(list.getIntForIndex(4), 0);
  EXPECT_EQ(j.getStringForIndex(0), "");  // not an array
}

TEST(ZEJson, PresenceTests) {
  ZEJson j = parse(R"({"n":1,"letters":"abc","z":null,"a":[],"d":{}})");
  EXPECT_TRUE(j.haveIntValueForKey("n"));
  // The integer test asks whether a scalar is present, not whether it has digits. "abc" passes and
  // still reads as 0, so true here does not promise a number.
  EXPECT_TRUE(j.haveIntValueForKey("letters"));
  EXPECT_EQ(j.getIntForKey("letters"), 0);
  EXPECT_FALSE(j.haveIntValueForKey("z"));
  EXPECT_FALSE(j.haveIntValueForKey("a"));
  EXPECT_TRUE(j.haveStringValueForKey("letters"));
  // The string test is stricter: a number does not count, although getStringForKey would return
  // its text.
  EXPECT_FALSE(j.haveStringValueForKey("n"));
  EXPECT_TRUE(j.haveJsonValueForKey("a"));
  EXPECT_TRUE(j.haveJsonValueForKey("d"));
  EXPECT_FALSE(j.haveJsonValueForKey("z"));
  // The raw value keeps null and missing apart, which the typed readers do not.
  EXPECT_TRUE(j.getObjectForKey("z").isNull());
  EXPECT_TRUE(j.getObjectForKey("missing").isAbsent());
}

TEST(ZEJson, MissingContainersReadAsImmutableEmptyPlaceholders) {
  ZEJson dict = parse(R"({"s":"text","n":5,"z":null,"a":[1]})");
  ZEJson list = parse(R"([{"k":1}])");

  // The kind of placeholder follows the call, not the container asked: a key lookup gives an empty
  // dictionary and an index lookup an empty array.
  ZEJson fromArray = list.getJsonForKey("k");
  EXPECT_TRUE(fromArray.json().isDictionary());
  EXPECT_EQ(fromArray.count(), 0u);
  ZEJson fromDict = dict.getJsonForIndex(0);
  EXPECT_TRUE(fromDict.json().isArray());
  EXPECT_EQ(fromDict.count(), 0u);
  EXPECT_TRUE(list.getJsonForIndex(1).json().isArray());

  // A scalar or null under the key gives a wrapper with no content.
  EXPECT_TRUE(dict.getJsonForKey("s").json().isAbsent());
  EXPECT_TRUE(dict.getJsonForKey("z").json().isAbsent());
  EXPECT_TRUE(dict.getJsonForKey("a").json().isArray());

  // All missing reads may hand out the same placeholder, so writes to it must be refused. One
  // accepted write would turn up in unrelated reads, which the checks on the shared instances
  // would catch.
  ZEJson placeholder = dict.getJsonForKey("missing");
  EXPECT_FALSE(placeholder.setDataForKey(Value(1), "k"));
  EXPECT_FALSE(placeholder.setIntValue(1, "k"));
  EXPECT_FALSE(placeholder.insertDataForKey(Value(1), "k"));
  EXPECT_EQ(Dictionary::emptyPlaceholder()->count(), 0u);
  EXPECT_FALSE(fromDict.insertDataAtIndex(Value(1), 0));
  EXPECT_EQ(Array::emptyPlaceholder()->count(), 0u);
}

// Covers three ways to have no content: a default wrapper, a text holding only a number, and a
// plain string value.
TEST(ZEJson, WrapperWithoutContentIsEmptyEverywhere) {
  for (ZEJson none : {ZEJson(), ZEJson::jsonWithJsonString("5"), ZEJson::jsonWithObject(Value("text"))}) {
    EXPECT_TRUE(none.json().isAbsent());
    EXPECT_EQ(none.count(), 0u);
    EXPECT_EQ(none.getStringForKey("k"), "");
    EXPECT_EQ(none.getIntForIndex(0), 0);
    // Even here a key lookup gives the dictionary placeholder, so a chain can go on.
    EXPECT_TRUE(none.getJsonForKey("k").json().isDictionary());
    EXPECT_EQ(none.toJsonString(), "");
    EXPECT_EQ(none.description(), "(null)");
    EXPECT_FALSE(none.setDataForKey(Value(1), "k"));
    EXPECT_FALSE(none.insertDataAtIndex(Value(1), 0));
    EXPECT_FALSE(none.removeDataAtIndex(0));
  }
}

TEST(ZEJson, ArrayOrEmptyKeepsAListAndOtherwiseGivesANewOne) {
  ZEJson list = parse("[1]");
  ZEJson same = list.arrayOrEmpty();
  // The result wraps the same list, so the insertion shows in the original.
  EXPECT_TRUE(same.insertDataAtIndex(Value(2), 1));
  EXPECT_EQ(list.toJsonString(), "[1,2]");
  for (const ZEJson& other : {parse(R"({"a":[1]})"), ZEJson(), ZEJson::jsonWithObject(Value("text"))}) {
    ZEJson empty = other.arrayOrEmpty();
    EXPECT_TRUE(empty.json().isArray());
    EXPECT_EQ(empty.count(), 0u);
    // This empty list is new and can be written to, unlike the placeholder a failed lookup gives.
    EXPECT_TRUE(empty.insertDataAtIndex(Value(1), 0));
  }
}

TEST(ZEJson, BadTextGivesNoContentAndTheReason) {
  // A web page, an object cut off after its colon, and a byte that is not valid UTF-8.
  for (const char* text : {"<html>502</html>", "{\"a\":", "[\"\xff\"]"}) {
    ZEJson j = ZEJson::jsonWithJsonString(text);
    EXPECT_TRUE(j.json().isAbsent()) << text;
    // Both calls reject the text, but only parse hands back an error to look at.
    auto parsed = ZEJson::parse(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_NE(parsed.error().code, 0) << text;
  }
}

TEST(ZEJson, ArrayWriters) {
  ZEJson list = parse("[0,1,2]");
  EXPECT_TRUE(list.insertDataAtIndex(Value("mid"), 1));
  EXPECT_TRUE(list.insertDataAtIndex(Value("end"), 4));  // index == count
  EXPECT_TRUE(list.insertDataAtIndex(Value("beyond"), 99));
  // Read as unsigned, -1 becomes a huge index and is treated like 99 above.
  EXPECT_TRUE(list.insertDataAtIndex(Value("neg"), -1));  // taken without sign: appends
  EXPECT_EQ(list.toJsonString(), R"([0,"mid",1,2,"end","beyond","neg"])");
  // An absent value is refused. A JSON null is a value and can be stored, as the dictionary test
  // shows.
  EXPECT_FALSE(list.insertDataAtIndex(Value(), 0));

  EXPECT_TRUE(list.setDataAtIndex(Value(9), 0));
  // The list holds 7 elements here, so index 7 equals the count and the value is appended.
  // Removing "mid" afterwards brings the count back to 7, which is why index 7 is then out of
  // range.
  EXPECT_TRUE(list.setDataAtIndex(Value(10), 7));
  EXPECT_TRUE(list.removeDataAtIndex(1));
  EXPECT_FALSE(list.removeDataAtIndex(-1));
  EXPECT_FALSE(list.removeDataAtIndex(7));
  EXPECT_EQ(list.toJsonString(), R"([9,1,2,"end","beyond","neg",10])");

  ZEJson dict = ZEJson::jsonWithDictonary();
  EXPECT_FALSE(dict.insertDataAtIndex(Value(1), 0));
  EXPECT_FALSE(dict.removeDataAtIndex(0));
}

TEST(ZEJson, DictionaryWriters) {
  ZEJson dict = ZEJson::jsonWithDictonary();
  EXPECT_TRUE(dict.insertDataForKey(Value("v"), "a"));
  EXPECT_FALSE(dict.insertDataForKey(Value(), "a"));
  EXPECT_TRUE(dict.setDataForKey(Value::null(), "n"));
  EXPECT_FALSE(dict.setDataForKey(Value(), "n"));
  EXPECT_TRUE(dict.setIntValue(42, "i"));
  // Replacing a value keeps the key's place, so "a" still comes first in the text below.
  EXPECT_TRUE(dict.setDataForKey(Value(Array::make({Value(1)})), "a"));
  EXPECT_EQ(dict.toJsonString(), R"({"a":[1],"n":null,"i":42})");
  EXPECT_FALSE(ZEJson::jsonWithArray().setIntValue(1, "i"));
  EXPECT_FALSE(ZEJson::jsonWithArray().insertDataForKey(Value(1), "i"));
}

// On an array, the key is set in each element. The elements must all be writable dictionaries,
// otherwise nothing is changed.
TEST(ZEJson, SetDataForKeyOnAnArrayPatchesEveryElementOrNone) {
  ZEJson list = parse(R"([{"id":1},{"id":2}])");
  EXPECT_TRUE(list.setDataForKey(Value(true), "liked"));
  EXPECT_EQ(list.toJsonString(), R"([{"id":1,"liked":true},{"id":2,"liked":true}])");

  ZEJson mixed = parse(R"([{"id":1},"text"])");
  EXPECT_FALSE(mixed.setDataForKey(Value(true), "liked"));
  EXPECT_EQ(mixed.toJsonString(), R"([{"id":1},"text"])");

  // A dictionary that cannot be changed. It goes in second, so a writer that patched before
  // checking would already have marked id 1.
  auto frozen = Dictionary::create(false);
  ZEJson withFrozen = ZEJson::jsonWithArray();
  withFrozen.insertDataAtIndex(Value(Dictionary::make({{"id", 1}})), 0);
  withFrozen.insertDataAtIndex(Value(frozen), 1);
  EXPECT_FALSE(withFrozen.setDataForKey(Value(true), "liked"));
  EXPECT_EQ(withFrozen.toJsonString(), R"([{"id":1},{}])");
}

TEST(ZEJson, CopiesAndChildWrappersShareTheContainer) {
  ZEJson answer = parse(R"({"data":{"list":[{"uid":1}]}})");
  ZEJson copy = answer;
  ZEJson list = answer.getJsonForKey("data").getJsonForKey("list");
  EXPECT_TRUE(list.getJsonForIndex(0).setIntValue(2, "uid"));
  // Index 5 is past the end of a list of one, so the new entry is appended.
  EXPECT_TRUE(list.insertDataAtIndex(Value(Dictionary::make({{"uid", 3}})), 5));
  EXPECT_EQ(copy.toJsonString(), R"({"data":{"list":[{"uid":2},{"uid":3}]}})");
  // Gives this wrapper another container and leaves the old one untouched, in contrast to the
  // writes above.
  copy.setJson(Value(Array::make()));
  EXPECT_EQ(answer.count(), 1u);  // replacing one wrapper's content leaves the other
}

TEST(ZEJson, ChildReadsAreTheChildInPlaceAndCopiesOffTemporaries) {
  ZEJson answer = parse(R"({"data":{"list":[{"uid":1,"name":"a name beyond the inline size"}]}})");
  const ZEJson& list = answer.getJsonForKey("data").getJsonForKey("list");
  // Comparing addresses proves that the chain returned the stored value itself and not a copy.
  EXPECT_EQ(&list.json(), &answer.json().dictionaryValue()->get("data").dictionaryValue()->get("list"));
  // Kept in a wrapper of its own, a child outlives its parent.
  ZEJson kept = list.getJsonForIndex(0);
  // Releases the tree that the list reference points into, so only kept may be read from here on.
  answer = ZEJson();
  EXPECT_EQ(kept.getStringForKey("name"), "a name beyond the inline size");
  // Read off a temporary, the child is a copy that holds its container.
  const ZEJson& child = parse(R"({"data":{"uid":"7"}})").getJsonForKey("data");
  EXPECT_EQ(child.getLongLongForKey("uid"), 7);
  const base::Value& uid = parse(R"({"data":{"uid":"7"}})").getObjectForKey("data");
  EXPECT_EQ(uid.dictionaryValue()->get("uid").stringValue(), "7");
}

TEST(ZEJson, EqualityIsDeepAndHashAgrees) {
  ZEJson a = parse(R"({"x":[1,{"y":"z"}],"n":2})");
  // Differs from the first only in key order and in writing 2 as 2.0. Neither may affect equality
  // or the hash.
  ZEJson b = parse(R"({"n":2.0,"x":[1,{"y":"z"}]})");
  ZEJson c = parse(R"({"x":[1,{"y":"w"}],"n":2})");
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(a == ZEJson());
  EXPECT_TRUE(ZEJson() == ZEJson());
  std::unordered_set<ZEJson> set{a, b, c};
  // The first two are equal and share a hash, so the set keeps one of them plus the third.
  EXPECT_EQ(set.size(), 2u);
}

TEST(ZEJson, TextForms) {
  ZEJson j = parse(R"({"name":"桔瓦网","n":1})");
  // Non-ASCII characters are written as they are, without escapes.
  EXPECT_EQ(j.toJsonString(), R"({"name":"桔瓦网","n":1})");
  EXPECT_NE(j.description().find("桔瓦网"), std::string::npos);
  // Has no result to compare; the call only has to run.
  j.printJson();
}
