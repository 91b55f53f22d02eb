/*
 * Checks an image cache with two tiers, decoded pictures in memory and encoded files on disk.
 * Tests put encoded bytes on disk with storeData or decoded pictures in memory with storeImage,
 * then ask each tier on its own or both through imageFromKey. The fixture points the data folder
 * at a temporary directory for each test, so disk contents do not carry over.
 */
#include <gtest/gtest.h>

#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "support/TempDir.h"

namespace {

// The multiplication is done in size_t to avoid int overflow. The encoder's result is dereferenced
// unchecked, so encoding has to succeed.
base::Bytes pngOf(int w, int h) {
  std::vector<std::uint32_t> px(std::size_t(w) * h, gfx::premultiply(200, 10, 10, 255));
  return *gfx::Image::fromPixels(w, h, std::move(px)).encodePng();
}

class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { base::Paths::setDataDirOverride(home_.path()); }
  // The override is static state that outlives the fixture, so it is cleared before the temporary
  // folder goes away.
  void TearDown() override { base::Paths::setDataDirOverride({}); }
  testing_support::TempDir home_;
  ui::ImageCache cache_;
};

}  // namespace

TEST_F(ImageCacheTest, DiskFilesLiveInTheDataFolderUnderTheMd5OfTheKey) {
  // The key holds "../" parts on purpose: the file name is a 32-character digest, so they cannot
  // steer the path out of the cache folder.
  const std::string key = "http://img.example.com/a/../../b.jpg";
  auto path = cache_.cachePathForKey(key);
  EXPECT_EQ(path.parent_path(), home_.path() / "Caches" / "ImageCache");
  EXPECT_EQ(path.filename().string().size(), 32u);
  EXPECT_NE(cache_.cachePathForKey(key + "x"), path);

  ASSERT_TRUE(cache_.storeData(key, pngOf(3, 2)));
  EXPECT_TRUE(base::FileUtil::exists(path));
  EXPECT_TRUE(cache_.diskHasKey(key));
  EXPECT_FALSE(cache_.diskHasKey("http://img.example.com/other.jpg"));
}

TEST_F(ImageCacheTest, LookupGoesToMemoryThenDiskAndKeepsDiskHitsInMemory) {
  const std::string key = "http://img.example.com/p.png";
  EXPECT_FALSE(cache_.imageFromKey(key));

  ASSERT_TRUE(cache_.storeData(key, pngOf(4, 3)));
  EXPECT_FALSE(cache_.imageFromMemory(key)) << "the disk tier is not the memory tier";
  // This lookup decodes the file and keeps the result, which is why the memory-only lookup further
  // down succeeds.
  auto image = cache_.imageFromKey(key);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 4);
  EXPECT_EQ(image->pixelHeight(), 3);
  ASSERT_TRUE(cache_.imageFromMemory(key));

  // Memory answers even once the file is gone; clearing memory sends lookups to disk again.
  ASSERT_TRUE(base::FileUtil::remove(cache_.cachePathForKey(key)));
  EXPECT_TRUE(cache_.imageFromKey(key));
  cache_.clearMemory();
  EXPECT_EQ(cache_.memoryCount(), 0u);
  EXPECT_FALSE(cache_.imageFromKey(key));
}

TEST_F(ImageCacheTest, RemoveForgetsBothTiersUnlessToldToKeepTheFile) {
  const std::string key = "k";
  cache_.storeData(key, pngOf(1, 1));
  ASSERT_TRUE(cache_.imageFromKey(key));
  cache_.removeImage(key, /*fromDisk=*/false);
  EXPECT_FALSE(cache_.imageFromMemory(key));
  EXPECT_TRUE(cache_.diskHasKey(key));
  cache_.removeImage(key);
  EXPECT_FALSE(cache_.diskHasKey(key));
  EXPECT_FALSE(cache_.imageFromKey(key));

  cache_.storeData("a", pngOf(1, 1));
  cache_.clearDisk();
  EXPECT_FALSE(cache_.diskHasKey("a"));
}

TEST_F(ImageCacheTest, DamagedOrOversizedFilesGiveNoImageAndAreDropped) {
  base::Bytes png = pngOf(64, 64);
  base::Bytes truncated(png.begin(), png.begin() + png.size() / 2);
  base::Bytes garbage = {'G', 'I', 'F', '8', '9', 'a', 0xff, 0xff, 0xff};
  struct Case {
    const char* key;
    base::Bytes data;
  } cases[] = {{"truncated", truncated}, {"garbage", garbage}, {"empty", {}}, {"huge", png}};
  gfx::ImageDecodeOptions small;
  small.maxPixels = 1000;  // the 64 x 64 picture is over this
  cache_.setDecodeOptions(small);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Storing accepts any bytes, even none; the contents are judged only at lookup, and a failed
    // decode also deletes the file. The "huge" case is a sound PNG rejected for its 64 * 64 = 4096
    // pixels.
    ASSERT_TRUE(cache_.storeData(c.key, c.data));
    EXPECT_FALSE(cache_.imageFromKey(c.key));
    EXPECT_FALSE(cache_.imageFromMemory(c.key));
    EXPECT_FALSE(cache_.diskHasKey(c.key));
  }
}

TEST_F(ImageCacheTest, MemoryKeepsTheMostRecentlyUsedWithinItsBudget) {
  const auto picture = gfx::Image::create(100, 100);  // 40000 bytes decoded
  cache_.setMemoryBudget(100000);
  cache_.storeImage("a", picture);
  cache_.storeImage("b", picture);
  // A lookup counts as use. Without it "a" would be the oldest and would go when the third picture
  // brings the total to 120000 bytes.
  EXPECT_TRUE(cache_.imageFromMemory("a"));  // now the most recent
  cache_.storeImage("c", picture);           // past the budget: "b" goes
  EXPECT_TRUE(cache_.imageFromMemory("a"));
  EXPECT_FALSE(cache_.imageFromMemory("b"));
  EXPECT_TRUE(cache_.imageFromMemory("c"));
  EXPECT_EQ(cache_.memoryBytes(), 80000u);
  // A picture larger than the whole budget is not kept, and takes nothing else with it.
  cache_.storeImage("large", gfx::Image::create(200, 200));
  // 200 * 200 * 4 is 160000 bytes, more than the whole budget of 100000.
  EXPECT_FALSE(cache_.imageFromMemory("large"));
  EXPECT_EQ(cache_.memoryCount(), 2u);
  // Storing a key again replaces it; a smaller budget drops the oldest at once.
  cache_.storeImage("a", gfx::Image::create(10, 10));
  // 40000 for "c" plus 10 * 10 * 4 = 400 for the new "a"; the old "a" is no longer counted.
  EXPECT_EQ(cache_.memoryBytes(), 40400u);
  // "c" is now the older entry and too big for 1000 bytes, while the 400 bytes of "a" fit.
  cache_.setMemoryBudget(1000);
  EXPECT_EQ(cache_.memoryCount(), 1u);
  EXPECT_TRUE(cache_.imageFromMemory("a"));
}

TEST_F(ImageCacheTest, AMemoryWarningEmptiesTheSharedCachesMemory) {
  // The warning is checked on the shared instance, not on the fixture's own cache.
  auto& shared = ui::ImageCache::shared();
  shared.storeImage("warned", gfx::Image::create(4, 4));
  ASSERT_TRUE(shared.imageFromMemory("warned"));
  ui::Application::shared().receiveMemoryWarning();
  EXPECT_FALSE(shared.imageFromMemory("warned"));
  EXPECT_EQ(shared.memoryBytes(), 0u);
}
