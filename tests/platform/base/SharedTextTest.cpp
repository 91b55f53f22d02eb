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
