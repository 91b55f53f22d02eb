#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gfx/ShapeCache.h"

namespace gfx {
namespace {

// Stores the number under the key; answers whether the cache then holds it.
void put(ShapeCache& cache, const void* owner, const std::string& key, std::uint64_t value) {
  std::memcpy(cache.insert(owner, key, ShapeCache::hash(owner, key), sizeof value), &value, sizeof value);
}

std::optional<std::uint64_t> get(ShapeCache& cache, const void* owner, const std::string& key) {
  auto found = cache.find(owner, key, ShapeCache::hash(owner, key));
  if (!found) return std::nullopt;
  EXPECT_EQ(found.size, sizeof(std::uint64_t));
  std::uint64_t value;
  std::memcpy(&value, found.value, sizeof value);
  return value;
}

TEST(ShapeCacheTest, KeysAreOwnerAndTextAndValuesComeBackWhole) {
  ShapeCache cache(1 << 20);
  int faceA = 0, faceB = 0;
  put(cache, &faceA, "word", 1);
  put(cache, &faceB, "word", 2);
  put(cache, &faceA, std::string("wo\0rd", 5), 3);
  put(cache, &faceA, "", 4);
  EXPECT_EQ(get(cache, &faceA, "word"), 1u);
  EXPECT_EQ(get(cache, &faceB, "word"), 2u);
  EXPECT_EQ(get(cache, &faceA, std::string("wo\0rd", 5)), 3u);
  EXPECT_EQ(get(cache, &faceA, ""), 4u);
  EXPECT_FALSE(get(cache, &faceA, "wor"));
  EXPECT_FALSE(get(cache, &faceB, ""));

  // A value larger than the cache's chunks, and many keys (the table grows).
  const std::string large(600 * 1024, 'x');
  std::byte* room = cache.insert(&faceA, "large", ShapeCache::hash(&faceA, "large"), large.size());
  std::memcpy(room, large.data(), large.size());
  for (int i = 0; i < 5000; ++i) put(cache, &faceB, "k" + std::to_string(i), static_cast<std::uint64_t>(i));
  auto found = cache.find(&faceA, "large", ShapeCache::hash(&faceA, "large"));
  ASSERT_TRUE(found);
  ASSERT_EQ(found.size, large.size());
  EXPECT_EQ(std::memcmp(found.value, large.data(), large.size()), 0);
  for (int i = 0; i < 5000; i += 499)
    EXPECT_EQ(get(cache, &faceB, "k" + std::to_string(i)), std::uint64_t(i));
}

TEST(ShapeCacheTest, ForgetsTheOlderHalfAtATimeAndKeepsWhatIsInUse) {
  // Each entry takes 48 bytes here: a generation holds about 100 of them.
  ShapeCache cache(100 * 48);
  int face = 0;
  auto key = [](int i) { return "text " + std::to_string(1000 + i); };
  for (int i = 0; i < 100; ++i) put(cache, &face, key(i), static_cast<std::uint64_t>(i));
  // The first generation is full: the next entries start a new one, and the first
  // stays findable beside it.
  for (int i = 100; i < 150; ++i) put(cache, &face, key(i), static_cast<std::uint64_t>(i));
  for (int i = 0; i < 150; i += 7) EXPECT_EQ(get(cache, &face, key(i)), std::uint64_t(i)) << i;
  // Entry 3 is in use: each look-up carries it on into the newest generation,
  // while everything else of the first generation goes when the second fills.
  for (int i = 150; i < 400; ++i) {
    put(cache, &face, key(i), static_cast<std::uint64_t>(i));
    ASSERT_EQ(get(cache, &face, key(3)), 3u) << "after " << i;
  }
  EXPECT_FALSE(get(cache, &face, key(4)));
  EXPECT_FALSE(get(cache, &face, key(120)));
  EXPECT_EQ(get(cache, &face, key(399)), 399u);
  EXPECT_LT(cache.entries(), 220u);
  EXPECT_GT(cache.entries(), 100u);
}

}  // namespace
}  // namespace gfx
