// The photo library over a pictures folder: groups and their order, photos and
// videos, orientation, thumbnails, saving, and the access states.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/base/FileUtil.h"
#include "platform/services/PhotoLibrary.h"
#include "support/PicturesFixture.h"
#include "support/TempDir.h"

namespace {

using services::PhotoLibrary;

// Writes a JPEG with the given EXIF orientation, where 1 is upright, and creates missing folders
// first so that a path may name an album. A failed ASSERT leaves only this helper, not the calling
// test.
void writePicture(const std::filesystem::path& path, int w, int h, int orientation = 1) {
  auto image = gfx::Image::create(w, h);
  auto jpeg = *image.encodeJpeg(90);
  ASSERT_TRUE(base::FileUtil::makeDirs(path.parent_path()));
  ASSERT_TRUE(base::FileUtil::writeAtomically(path, testing_support::withExifOrientation(jpeg, orientation)));
}

class PhotoLibraryTest : public ::testing::Test {
 protected:
  // Both overrides are static and would otherwise carry over into the next test.
  void TearDown() override {
    PhotoLibrary::setAuthorizationOverride(std::nullopt);
    PhotoLibrary::setRootOverride(std::nullopt);
  }
  testing_support::TempDir dir_;
};

TEST_F(PhotoLibraryTest, SavedPhotosFirstThenAlbumsWithPhotosAndVideos) {
  // Written before a.jpg, so that finding a.jpg first below shows sorting by name and not by time
  // of creation.
  writePicture(dir_ / "b.jpg", 40, 30);
  writePicture(dir_ / "a.jpg", 40, 30);
  writePicture(dir_ / "旅行/1.jpg", 40, 30);
  ASSERT_TRUE(base::FileUtil::makeDirs(dir_ / "Clips"));
  // The contents are plain text, so the file can count as a video only by its name.
  ASSERT_TRUE(base::FileUtil::writeAtomically(dir_ / "Clips/v.mp4", std::string("not really a video")));
  ASSERT_TRUE(base::FileUtil::writeAtomically(dir_ / "notes.txt", std::string("x")));
  ASSERT_TRUE(base::FileUtil::makeDirs(dir_ / ".hidden"));

  PhotoLibrary library(dir_.path());
  auto groups = library.groups();
  ASSERT_TRUE(groups);
  // The folder itself, Clips and 旅行. Neither the text file nor the hidden folder adds a group.
  ASSERT_EQ(groups->size(), 3u);
  EXPECT_EQ((*groups)[0]->type(), services::PhotoAssetGroup::kSavedPhotos);
  EXPECT_EQ((*groups)[0]->numberOfPhotos(), 2u);
  EXPECT_EQ((*groups)[0]->photos()[0]->path().filename(), "a.jpg");
  EXPECT_EQ((*groups)[1]->name(), "Clips");  // assets that are all videos: no photos
  EXPECT_EQ((*groups)[1]->allAssets().size(), 1u);
  EXPECT_EQ((*groups)[1]->numberOfPhotos(), 0u);
  EXPECT_TRUE((*groups)[1]->posterImage().isNull());
  EXPECT_EQ((*groups)[2]->name(), "旅行");
  EXPECT_FALSE((*groups)[2]->posterImage().isNull());
}

TEST_F(PhotoLibraryTest, FullResolutionKeepsOrientationAndThumbnailsAreUpright) {
  writePicture(dir_ / "turned.jpg", 60, 20, 6);  // stored sideways, shown turned a quarter
  PhotoLibrary library(dir_.path());
  auto asset = (*library.groups())[0]->photos().at(0);
  gfx::Image full = asset->fullResolutionImage();
  // The stored pixels stay 60 by 20 and only the orientation is attached, so size() swaps the
  // sides to 20 by 60. The thumbnail has the turn applied to its pixels and therefore reports Up.
  EXPECT_EQ(full.pixelWidth(), 60);
  EXPECT_EQ(full.orientation(), gfx::ImageOrientation::Right);
  EXPECT_EQ(full.size(), (gfx::Size{20, 60}));
  gfx::Image thumb = asset->thumbnail();
  EXPECT_EQ(thumb.size(), (gfx::Size{75, 75}));
  EXPECT_EQ(thumb.orientation(), gfx::ImageOrientation::Up);

  // Starts with the two JPEG marker bytes but cannot be decoded. It is still listed, and its
  // images come back null.
  ASSERT_TRUE(base::FileUtil::writeAtomically(dir_ / "broken.jpg", std::string("\xFF\xD8 garbage")));
  // Groups are read again to pick up the new file, which sorts before turned.jpg.
  auto broken = (*library.groups())[0]->photos().at(0);
  ASSERT_EQ(broken->path().filename(), "broken.jpg");
  EXPECT_TRUE(broken->thumbnail().isNull());
  EXPECT_TRUE(broken->fullResolutionImage().isNull());
}

TEST_F(PhotoLibraryTest, SavingWritesAnUprightPictureIntoSavedPhotos) {
  // The test does not create this folder, so saving has to.
  PhotoLibrary library(dir_ / "new");
  auto image = gfx::Image::create(30, 10).withOrientation(gfx::ImageOrientation::Right);
  auto asset = library.saveImage(image);
  ASSERT_TRUE(asset);
  auto groups = library.groups();
  ASSERT_EQ((*groups)[0]->photos().size(), 1u);
  // The 30 by 10 picture is shown turned a quarter, so it must read back as 10 by 30.
  EXPECT_EQ((*asset)->fullResolutionImage().size(), (gfx::Size{10, 30}));
}

TEST_F(PhotoLibraryTest, AccessStates) {
  writePicture(dir_ / "a.jpg", 4, 4);
  PhotoLibrary library(dir_.path());
  PhotoLibrary::setAuthorizationOverride(PhotoLibrary::Authorization::Denied);
  auto denied = library.groups();
  EXPECT_FALSE(denied);
  // EXPECT_FALSE lets the test go on after a failure, so the error is read only when there is one.
  if (!denied) {
    EXPECT_EQ(denied.error().code, PhotoLibrary::kAccessDenied);
  }
  EXPECT_FALSE(library.saveImage(gfx::Image::create(2, 2)));
  PhotoLibrary::setAuthorizationOverride(PhotoLibrary::Authorization::Restricted);
  auto restricted = library.groups();
  EXPECT_FALSE(restricted);
  if (!restricted) {
    EXPECT_EQ(restricted.error().code, PhotoLibrary::kAccessRestricted);
  }
  // Without an override the state comes from the folder itself, which is readable again at this
  // point.
  PhotoLibrary::setAuthorizationOverride(std::nullopt);
  EXPECT_TRUE(library.groups());
  // An unreadable folder is refused (unless the tests run with every right).
  ::chmod(dir_.path().c_str(), 0);
  // Root may read a folder whatever its mode, so the check would fail there. The mode is put back
  // afterwards because the folder is still used and has to be removable.
  if (::geteuid() != 0) {
    EXPECT_EQ(library.authorizationStatus(), PhotoLibrary::Authorization::Denied);
  }
  ::chmod(dir_.path().c_str(), 0700);
  // The folder of the user's settings.
  PhotoLibrary::setRootOverride(dir_.path());
  // A library made without a path takes its root from the override.
  EXPECT_EQ(PhotoLibrary().root(), dir_.path());
}

}  // namespace
