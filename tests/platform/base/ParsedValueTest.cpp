/*
 * Exercises parsed JSON trees through the handles that reach into them: several tests parse one
 * small feed, take handles to nested containers, then change, copy or drop something and read
 * again. A change made through one handle has to show on every path to that container, and a part
 * still held has to stay readable once the root is gone. Reads that follow the loss of the root
 * are placed there on purpose, as that order is what tests ownership. The rest covers key lookup,
 * equality with trees made in code, the text of numbers and a list appended to itself.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Value.h"

// Parsed documents are read in place from one block; these check that holding,
// changing and dropping parts of them behaves as separate containers would.

using base::Array;
using base::ArrayRef;
using base::Dictionary;
using base::DictionaryRef;
using base::Json;
using base::Value;

namespace {

// Tests below count on this shape: two records, the first with two tags and the second with none,
// and the keys in the order id, name, content, tags.
const char* kFeed = R"({"ret":1,"data":[
  {"id":1,"name":"张伟","content":"a text long enough to live outside the value","tags":["周末","北京"]},
  {"id":2,"name":"王芳","content":"another text long enough to live outside","tags":[]}]})";

}  // namespace

TEST(ParsedValue, ChangingAParsedContainerShowsWhereverItIsHeldAndLeavesTheRest) {
  Value root = Json::parse(kFeed).value();
  ArrayRef list = root.dictionaryValue()->get("data").arrayValue();
  DictionaryRef first = list->at(0).dictionaryValue();
  DictionaryRef second = list->at(1).dictionaryValue();
  ArrayRef tags = first->get("tags").arrayValue();

  // The handles were taken before these changes: a new key, a replaced value, a longer array, and
  // a record taken out of the list while second still holds it.
  EXPECT_TRUE(first->set("like_count", 5));
  EXPECT_TRUE(first->set("name", "李娜"));
  EXPECT_TRUE(tags->push("上海"));
  EXPECT_TRUE(list->removeAt(1));

  // The same containers, seen from the root.
  const Dictionary& seen = *root.dictionaryValue()->get("data").arrayValue()->at(0).dictionaryValue();
  EXPECT_EQ(&seen, first.get());
  EXPECT_EQ(seen.get("like_count"), Value(5));
  EXPECT_EQ(seen.get("name").stringValue(), "李娜");
  EXPECT_EQ(seen.get("tags").arrayValue()->count(), 3u);
  EXPECT_EQ(seen.get("content").stringValue(), "a text long enough to live outside the value");
  // The removed record lives on while held, whole.
  EXPECT_EQ(list->count(), 1u);
  EXPECT_EQ(second->get("name").stringValue(), "王芳");
  EXPECT_EQ(second->get("content").stringValue(), "another text long enough to live outside");
}

TEST(ParsedValue, ContainersChangedInPlaceGoWithTheirDocument) {
  // Nothing holds the changed containers, so the document lets go of them itself,
  // with what the changes allocated (the sanitizer builds check nothing leaks).
  Value root = Json::parse(kFeed).value();
  // A plain reference keeps nothing alive, so list may not be used after root is reset below.
  const Array& list = *root.dictionaryValue()->get("data").arrayValue();
  EXPECT_TRUE(list.at(0).dictionaryValue()->set("like_count", 5));
  // This record's tags start out empty, so the new text lands at index 0.
  EXPECT_TRUE(list.at(1).dictionaryValue()->get("tags").arrayValue()->push("a tag long enough to be shared"));
  EXPECT_EQ(list.at(1).dictionaryValue()->get("tags").arrayValue()->at(0).stringValue(),
            "a tag long enough to be shared");
  // A copy of a nested container held while the document goes keeps its block.
  Value tags = list.at(0).dictionaryValue()->get("tags");
  root = Value();
  EXPECT_EQ(tags.arrayValue()->at(1).stringValue(), "北京");
}

TEST(ParsedValue, PartsOutliveTheirDocumentAndCopiesOwnTheirText) {
  DictionaryRef record;
  // Declared outside the scope, so that these and the record are all that is left of the document
  // after the closing brace.
  Value content, name, tag;
  {
    Value root = Json::parse(kFeed).value();
    record = root.dictionaryValue()->get("data").arrayValue()->at(0).dictionaryValue();
    content = record->get("content");
    name = record->get("name");
    tag = record->get("tags").arrayValue()->at(1);
  }
  EXPECT_EQ(content.stringValue(), "a text long enough to live outside the value");
  EXPECT_EQ(name.stringValue(), "张伟");
  EXPECT_EQ(tag.stringValue(), "北京");
  EXPECT_EQ(record->get("id"), Value(1));
  // Fatal, because the next line indexes the entries: id is 0, name 1, content 2.
  ASSERT_EQ(record->count(), 4u);
  EXPECT_EQ(record->entries()[2].first, "content");
  // Writing has to work without the root as well, not just reading.
  EXPECT_TRUE(record->set("id", 7));
  EXPECT_EQ(record->get("id"), Value(7));
  // A copy of a parsed string survives the record too.
  Value kept = record->get("content");
  record.reset();
  EXPECT_EQ(kept.stringValue(), "a text long enough to live outside the value");
}

TEST(ParsedValue, ReadersOfTemporariesHandBackCopies) {
  // The parse result dies at the semicolon. By then text is a string of its own, so the check
  // reads nothing from the document.
  std::string text = Json::parse(R"("a string well beyond the inline size")").value().stringValue();
  EXPECT_EQ(text, "a string well beyond the inline size");
  std::string field = Json::parse(R"({"k":"another long string value here"})")
                          .value()
                          .dictionaryValue()
                          ->get("k")
                          .stringValue();
  EXPECT_EQ(field, "another long string value here");
}

TEST(ParsedValue, LargeObjectsLookUpEveryKeyBeforeAndAfterChanges) {
  std::string text = "{";
  // Builds {"key0":0,"key1":1 and so on up to key199, with a comma before every member but the
  // first.
  for (int i = 0; i < 200; ++i)
    text += (i ? ",\"" : "\"") + std::string("key") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  Value root = Json::parse(text).value();
  DictionaryRef d = root.dictionaryValue();
  // A fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    // 200 to 219 name keys that are not there, so about one lookup in eleven has to miss.
    int i = static_cast<int>(rng() % 220);
    EXPECT_EQ(d->get("key" + std::to_string(i)), i < 200 ? Value(i) : Value()) << i;
  }
  EXPECT_TRUE(d->remove("key10"));
  EXPECT_TRUE(d->set("key300", 300));
  EXPECT_EQ(d->get("key10"), Value());
  EXPECT_EQ(d->get("key199"), Value(199));
  EXPECT_EQ(d->get("key300"), Value(300));
  // Removing key10 moves the later entries up by one and keeps their order; the added key300 does
  // not fill the gap.
  EXPECT_EQ(d->entries()[10].first, "key11");
}

TEST(ParsedValue, LookupsInAnyOrderFindTheirKeys) {
  Value root = Json::parse(R"({"a":1,"bb":2,"ccc":3,"a_longer_key":4,"e":5,"":6,"ffffffff":7})").value();
  const Dictionary& d = *root.dictionaryValue();
  // The order jumps about instead of following the document. The misses lie close to real keys:
  // a_longer_keY differs in its last letter, fffffff is one letter short, and c is the start of
  // ccc. Three keys are asked for again after the misses, which must not disturb later hits.
  const std::vector<std::pair<std::string, Value>> cases = {{"ffffffff", 7},
                                                            {"a", 1},
                                                            {"e", 5},
                                                            {"bb", 2},
                                                            {"", 6},
                                                            {"a_longer_key", 4},
                                                            {"ccc", 3},
                                                            {"a_longer_keY", Value()},
                                                            {"fffffff", Value()},
                                                            {"c", Value()},
                                                            {"ccc", 3},
                                                            {"bb", 2},
                                                            {"a", 1}};
  for (const auto& [key, expected] : cases) EXPECT_EQ(d.get(key), expected) << key;
}

TEST(ParsedValue, DeepCopiesAndEqualityMatchContainersMadeInCode) {
  Value parsed = Json::parse(R"({"list":[1,2.5,"three",null,true,{"x":"y"}],"s":"text"})").value();
  Value made(Dictionary::make(
      {{"list", Array::make({1, 2.5, "three", Value::null(), true, Value(Dictionary::make({{"x", "y"}}))})},
       {"s", "text"}}));
  EXPECT_EQ(parsed, made);
  Value copy = parsed.deepCopy();
  // The push goes into a nested list. A copy that shared it would gain the 7 too, and both checks
  // below would fail.
  parsed.dictionaryValue()->get("list").arrayValue()->push(7);
  EXPECT_EQ(copy, made);
  EXPECT_FALSE(copy == parsed);
  // Character for character the text parsed above, with the keys in the same order.
  EXPECT_EQ(Json::write(copy).value(), R"({"list":[1,2.5,"three",null,true,{"x":"y"}],"s":"text"})");
}

// Threads share parts of one document, copy and drop them, while the owner
// drops the document: every part stays readable while held (run under TSan/ASan).
TEST(ParsedValue, PartsHeldOnOtherThreadsSurviveTheDocument) {
  for (int round = 0; round < 20; ++round) {
    Value root = Json::parse(kFeed).value();
    std::vector<DictionaryRef> records;
    for (const Value& item : *root.dictionaryValue()->get("data").arrayValue())
      records.push_back(item.dictionaryValue());
    std::vector<std::thread> threads;
    // Sized before the threads start and not resized while they run. Each thread adds to its own
    // element, so no lock is needed, and the sums are read only after the joins.
    std::vector<std::size_t> lengths(4);
    for (int t = 0; t < 4; ++t) {
      // The handle is captured by value, so each thread owns one. Threads 0 and 2 read the first
      // record, 1 and 3 the second, which puts two threads on each.
      threads.emplace_back([t, record = records[static_cast<std::size_t>(t) % 2], &lengths] {
        for (int i = 0; i < 50; ++i) {
          Value copy = record->get("tags");
          lengths[static_cast<std::size_t>(t)] +=
              record->get("content").stringValue().size() + copy.arrayValue()->count();
        }
      });
    }
    // Dropped before the joins, so that letting go can overlap with the reading; from here the
    // threads' own handles keep the records alive.
    records.clear();
    root = Value();
    for (auto& th : threads) th.join();
    // Each pass adds the length of the content and the number of tags: 50 * (44 + 2) = 2300 here,
    // and 50 * (40 + 0) = 2000 for the second record.
    EXPECT_EQ(lengths[0],
              50u * (std::string_view("a text long enough to live outside the value").size() + 2));
    EXPECT_EQ(lengths[1], 50u * std::string_view("another text long enough to live outside").size());
  }
}

TEST(ParsedValue, TextOfNumbersTravelsWithItsCopies) {
  // One past 2^53 in size, which a double cannot hold: passing through one would end the text in
  // 992.
  base::Text a = base::Text::ofInteger(-9007199254740993);
  base::Text b = base::Text::ofDouble(2.5);
  base::Text c = a;
  // Overwriting a must leave c, copied from it earlier, with the old text.
  a = b;
  EXPECT_EQ(c, "-9007199254740993");
  EXPECT_EQ(a, "2.5");
  EXPECT_EQ(std::string(b.c_str()), "2.5");
  // A whole double is written without a fraction.
  EXPECT_EQ(base::Text::ofDouble(3.0), "3");
  EXPECT_EQ(c + "!", "-9007199254740993!");
}

// A page of rows appended to the list that holds them already (an answer merged into
// itself) is read before the list grows: each row appears twice, nothing read freed.
TEST(ParsedValue, AListAppendedToItselfHoldsItsRowsTwice) {
  Value root = Json::parse(kFeed).value();
  const ArrayRef& list = root.dictionaryValue()->get("data").arrayValue();
  // The rows double each round: 2, 4, 8, 16.
  for (int round = 0; round < 3; ++round) EXPECT_TRUE(list->append(*list));
  ASSERT_EQ(list->count(), 16u);
  // Order is kept, so the ids alternate: 1 at even positions, 2 at odd ones.
  for (std::size_t i = 0; i < list->count(); ++i)
    EXPECT_EQ(list->at(i).dictionaryValue()->get("id").intValue(), static_cast<std::int64_t>(i % 2 + 1)) << i;
  auto other = Array::make();
  other->push("x");
  EXPECT_TRUE(list->append(*other));
  EXPECT_EQ(list->at(16).stringValue(), "x");
  // Made immutable by the false, so append has to refuse and say so in its result.
  Array frozen({Value(1)}, false);
  EXPECT_FALSE(frozen.append(*other));
}
