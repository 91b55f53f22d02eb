/*
 * Runs the same 40000 random inserts and erasures on a PointerMap and a std::map and requires the
 * same answers, sizes and contents from both.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "platform/base/PointerMap.h"

namespace base {
namespace {

TEST(PointerMapTest, FollowsAnOrdinaryMapThroughInsertsErasuresAndGrowth) {
  // Keys close together in memory, null among them, come and go at random: every
  // key stays findable whatever was erased before it.
  std::vector<char> place(600);
  std::vector<const void*> keys{nullptr};
  for (char& c : place) keys.push_back(&c);
  PointerMap<int> map;
  std::map<const void*, int> expected;
  // A fixed seed gives the same sequence in each run, so a failing step can be reached again.
  std::mt19937 random(35);
  for (int step = 0; step < 40000; ++step) {
    const void* key = keys[random() % keys.size()];
    if (random() % 3 == 0) {
      EXPECT_EQ(map.erase(key), expected.erase(key) == 1);
    } else {
      auto [value, added] = map.tryEmplace(key);
      EXPECT_EQ(added, !expected.count(key));
      // The sum must land in the map's own slot and start from 0 for a new key, as expected[key]
      // does.
      value += step;
      expected[key] += step;
    }
    // The full comparison of all 601 keys runs at steps 0, 997, 1994 and so on, 41 times.
    if (step % 997 == 0) {
      ASSERT_EQ(map.size(), expected.size());
      for (const void* k : keys) {
        const int* found = map.find(k);
        auto it = expected.find(k);
        ASSERT_EQ(found != nullptr, it != expected.end());
        if (found) EXPECT_EQ(*found, it->second);
      }
    }
  }
  std::size_t visited = 0;
  map.forEach([&](const void* key, int& value) {
    ++visited;
    EXPECT_EQ(value, expected.at(key));
  });
  EXPECT_EQ(visited, expected.size());
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.find(nullptr), nullptr);
  EXPECT_FALSE(map.erase(keys[1]));
}

}  // namespace
}  // namespace base
