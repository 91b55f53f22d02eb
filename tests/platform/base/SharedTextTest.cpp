// Texts that values and keys share, and the owner counts that let cancelling skip
// owners with nothing listed.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/base/OwnerSlots.h"
#include "platform/base/Value.h"

namespace base {
namespace {

TEST(SharedTextTest, EqualTextsMadeAgainStayWholeWhateverGoesFirst) {
  // Lengths around the ones that are handed out again, and enough other texts in
  // between to push earlier ones out of any table of recent texts.
  std::vector<std::string> texts;
  for (std::size_t n : {8u, 9u, 16u, 31u, 32u, 33u, 64u})
    texts.push_back(std::string(n, 'k') + "_" + std::to_string(n));
  std::vector<String> first, again;
  for (const auto& t : texts) first.emplace_back(t);
  std::vector<Value> others;
  for (int i = 0; i < 2000; ++i) others.emplace_back("other text " + std::to_string(i));
  for (const auto& t : texts) again.emplace_back(t);
  for (const auto& t : texts) again.emplace_back(t);

  first.clear();
  others.clear();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(again[i], texts[i]);
    EXPECT_EQ(std::string(again[i + texts.size()].c_str()), texts[i]);
  }
  // A key copied into a dictionary and a value holding the same text each keep it.
  auto d = Dictionary::make();
  d->set(texts[2], Value(texts[2]));
  again.clear();
  EXPECT_EQ(d->get(texts[2]).stringValue(), texts[2]);
  EXPECT_EQ(d->begin()->first, texts[2]);
}

TEST(SharedTextTest, TextsMadeOnAThreadThatEndedLiveOn) {
  std::vector<Value> made;
  std::thread([&] {
    for (int i = 0; i < 3; ++i) made.emplace_back("made on a worker");
    made.emplace_back(std::string(100, 'w'));
  }).join();
  made.emplace_back("made on a worker");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(made[i].stringValue(), "made on a worker");
  EXPECT_EQ(made[3].stringValue(), std::string(100, 'w'));
  EXPECT_EQ(made[4].stringValue(), "made on a worker");
}

TEST(SharedTextTest, LiteralsAndKeyTextsReadAsTheirTextWhereverCopied) {
  static const char kLong[] = "a literal longer than inline text";
  const String literal = String::literal(kLong), shortLiteral = String::literal("short");
  EXPECT_EQ(literal.data(), kLong);  // read where it lies
  EXPECT_EQ(literal, std::string_view(kLong));
  EXPECT_EQ(shortLiteral, "short");

  // Keys from literals and from the table are found by any text equal to them,
  // and found keys read back whatever else has gone.
  auto d = Dictionary::withCapacity(4);
  d->appendUnchecked(literal, Value(literal));
  d->appendUnchecked(shortLiteral, 1);
  d->appendUnchecked("key from the code", 2);
  d->set(std::string("key made at run time"), 3);
  Value copied;
  {
    Dictionary copy = *d;
    copied = copy.get(std::string(kLong));
  }
  EXPECT_EQ(copied.stringValue(), kLong);
  EXPECT_EQ(d->get(std::string("short")), Value(1));
  EXPECT_EQ(d->get(std::string("key from the code")), Value(2));
  EXPECT_EQ(d->get("key made at run time"), Value(3));
  EXPECT_EQ(*d, *Dictionary::make(
                    {{kLong, kLong}, {"short", 1}, {"key from the code", 2}, {"key made at run time", 3}}));
}

TEST(SharedTextTest, ThreadsTakingTheSameKeysAtOnceEachReadThem) {
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) keys.push_back("key taken at once " + std::to_string(i));
  std::vector<std::vector<String>> made(4);
  std::vector<std::thread> threads;
  for (auto& mine : made)
    threads.emplace_back([&keys, &mine] {
      for (const auto& k : keys) mine.push_back(String::key(k));
    });
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < keys.size(); ++i)
    for (const auto& mine : made) ASSERT_EQ(mine[i], keys[i]);
}

TEST(SharedTextTest, KeysStayRightPastTheBoundOfTheKeyTable) {
  // More distinct keys than the table takes: those past its bound are copies of
  // their own, and every one is found and reads back.
  auto d = Dictionary::make();
  for (int i = 0; i < 6000; ++i) d->set("key past the bound " + std::to_string(i), i);
  for (int i = 0; i < 6000; i += 7) {
    const std::string key = "key past the bound " + std::to_string(i);
    ASSERT_EQ(d->get(key), Value(i)) << key;
    ASSERT_EQ(d->entries()[static_cast<std::size_t>(i)].first, key);
  }
  // Keys of every length around the table's bounds.
  for (std::size_t n : {7u, 8u, 32u, 33u}) {
    const std::string key(n, 'q');
    EXPECT_EQ(String::key(key), key) << n;
  }
}

TEST(OwnerSlotsTest, AnOwnerIsHeldWhileItsCountsSaySoAndNotAfter) {
  OwnerSlots slots;
  std::vector<int> owners(200);
  EXPECT_FALSE(slots.mayHold(&owners[0]));
  for (auto& o : owners) slots.added(&o);
  for (auto& o : owners) EXPECT_TRUE(slots.mayHold(&o));
  // Taking out half leaves every remaining one held, whichever slots they share.
  for (std::size_t i = 0; i < owners.size(); i += 2) slots.removed(&owners[i]);
  for (std::size_t i = 1; i < owners.size(); i += 2) EXPECT_TRUE(slots.mayHold(&owners[i]));
  for (std::size_t i = 1; i < owners.size(); i += 2) slots.removed(&owners[i]);
  for (auto& o : owners) EXPECT_FALSE(slots.mayHold(&o));
  EXPECT_FALSE(slots.mayHold(nullptr));
  slots.added(nullptr);
  EXPECT_TRUE(slots.mayHold(nullptr));
}

}  // namespace
}  // namespace base
