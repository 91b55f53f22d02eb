// Check-ins through the persistent upload queue to the sandbox: the photo waits in
// a file of its own until the server has the check-in, also across a restart.

#include <gtest/gtest.h>

#include <filesystem>

#include "LbsSandbox.h"
#include "core/ZEDataManager.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "location/ZAUploadDataCheckIn.h"
#include "platform/gfx/ImageObject.h"

namespace {

namespace fs = std::filesystem;
using Keys = ZAUploadDataCheckIn;

// Sends check-in tasks through the upload queue and compares what reaches the sandbox's database.
// A test builds a task with checkIn(), add() waits until the queue has stored it, and checkIns()
// reads the rows the server wrote. Where a test holds the server's calls, items stay queued, so
// their files and descriptions can be looked at before any answer; releasing the calls lets them
// finish. The database outlives a single test, so rows are counted from the number found in SetUp.
class CheckInUploadTest : public lbs_test::LbsSandboxTest {
 protected:
  void SetUp() override {
    LbsSandboxTest::SetUp();
    // The upload handler on ZETask is static and can be swapped, so the real one is put in place
    // before anything is added.
    ZEUploadQueueItemsManager::installHandlers();
    queue_ = ZEUploadQueueItemsManager::sharedInstance();
    // Work already posted to the main loop runs before the count, so a row it writes falls under
    // before_ and not among this test's own.
    base::RunLoop::main().runUntilIdle();
    before_ = server_->database().checkInsOf(lbs_test::kDemoUid).size();
  }
  void TearDown() override {
    ZEUploadQueueItemsManager::purgeSharedInstance();
    LbsSandboxTest::TearDown();
  }
  // kHasPhoto is set either way, while the image itself goes in as an object only when there is
  // one. The timestamp becomes text with six decimals: 1000.5 is sent as "1000.500000".
  static std::shared_ptr<ZETask> checkIn(const std::string& title, double timestamp,
                                         std::optional<gfx::Image> photo) {
    const auto& place = sandbox::DemoWorld::places()[1];
    auto t = task(Keys::kCategory, 0, 0,
                  base::Dictionary::make({{Keys::kTitle, title},
                                          {Keys::kTimestamp, std::to_string(timestamp)},
                                          {Keys::kHasPhoto, photo.has_value()},
                                          {Keys::kPoiid, place.poiid},
                                          {Keys::kLat, "39.910317"},
                                          {Keys::kLon, "116.397735"}}));
    if (photo) t->argDict()->set(Keys::kPhoto, base::ObjectRef(gfx::ImageObject::make(*photo)));
    return t;
  }
  // Two results are checked: the queue accepts the task at once, and its completion later comes
  // without an error. A completion with an error leaves stored false, so the wait runs out and the
  // answer is false.
  bool add(const std::shared_ptr<ZETask>& t) {
    bool stored = false;
    EXPECT_TRUE(
        t->addToUploadQueue([&](const std::optional<base::Error>& e, const std::string&) { stored = !e; }));
    return waitFor([&] { return stored; });
  }
  std::shared_ptr<ZAUploadDataCheckIn> category() {
    return std::dynamic_pointer_cast<ZAUploadDataCheckIn>(
        ZEDataManager::sharedInstance().getZEDataForCategory(Keys::kCategory));
  }
  // The check-ins of this test (the sandbox serves the whole suite).
  std::vector<sandbox::CheckInRow> checkIns() {
    auto rows = server_->database().checkInsOf(lbs_test::kDemoUid);
    // Relies on rows coming oldest first: with before_ at 2 and three rows, only the last is left.
    // The min keeps the range inside the vector if fewer rows come back than were counted.
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(before_, rows.size())));
    return rows;
  }

  std::shared_ptr<ZEUploadQueueItemsManager> queue_;
  std::size_t before_ = 0;
};

TEST_F(CheckInUploadTest, APhotoCheckInSurvivesARestartAndItsFileGoesOncePosted) {
  server_->holdCalls();
  auto t = checkIn("@123(#张三#)(#微笑)", 1000.5, gfx::Image::create(40, 30));
  ASSERT_TRUE(add(t));
  std::string file = category()->cachedPhotoPath(*t);
  EXPECT_NE(file.find("uploadcheckInpic_"), std::string::npos);
  EXPECT_TRUE(fs::exists(file));
  auto info = queue_->getUploadItem(0)->uploadQueueItemDetailInfo();
  EXPECT_EQ(info->description(), "正在签到:@123(#张三#)(#微笑)");

  // The process ends before the answer; the next start sends the item again.
  ZEUploadQueueItemsManager::purgeSharedInstance();
  // The first request must be gone before the calls are released and a new queue is made;
  // otherwise its answer could finish the check-in and the restart would prove nothing.
  ZEEngine::sharedInstance().cancelAllNetWork();
  ASSERT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
  server_->releaseCalls();
  queue_ = ZEUploadQueueItemsManager::sharedInstance();
  ASSERT_TRUE(waitFor([&] { return queue_->numberOfUploadItems() == 0 && !fs::exists(file); }));
  auto rows = checkIns();
  ASSERT_EQ(rows.size(), 1u);  // the repeat was recognised
  EXPECT_EQ(rows[0].title, "@123(#张三#)(#微笑)");
  EXPECT_EQ(rows[0].poiid, sandbox::DemoWorld::places()[1].poiid);
  EXPECT_EQ(rows[0].lat, "39.910317");
  auto photo = gfx::Image::decode(rows[0].photo);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->pixelWidth(), 40);
}

TEST_F(CheckInUploadTest, TwoPhotosKeepTwoFilesAndAMissingFileSendsNoPhoto) {
  server_->holdCalls();
  auto first = checkIn("一", 2000, gfx::Image::create(20, 10));
  auto second = checkIn("二", 2001, gfx::Image::create(30, 10));
  ASSERT_TRUE(add(first));
  ASSERT_TRUE(add(second));
  EXPECT_NE(category()->cachedPhotoPath(*first), category()->cachedPhotoPath(*second));
  auto third = checkIn("三", 2002, gfx::Image::create(30, 10));
  // kHasPhoto stays true, so the task still announces a photo it cannot supply.
  third->argDict()->remove(Keys::kPhoto);  // as read back after its file went
  ASSERT_TRUE(add(third));
  server_->releaseCalls();
  ASSERT_TRUE(waitFor([&] { return checkIns().size() == 3 && queue_->numberOfUploadItems() == 0; }));
  auto rows = checkIns();
  // The widths 20 and 30 tell the photos apart: had both check-ins used one file, the rows would
  // show the same picture.
  EXPECT_EQ(gfx::Image::decode(rows[0].photo)->pixelWidth(), 20);
  EXPECT_EQ(gfx::Image::decode(rows[1].photo)->pixelWidth(), 30);
  EXPECT_TRUE(rows[2].photo.empty());
}

TEST_F(CheckInUploadTest, ACheckInWithoutPlaceAndServerValuesThatCannotAddArguments) {
  auto t = task(Keys::kCategory, 0, 0,
                base::Dictionary::make({{Keys::kTitle, "a&b=c"}, {Keys::kPoiid, "x&privacy=1"}}));
  // The path is only built here, not sent. Unescaped, the place id would put its own privacy=1
  // ahead of the real privacy=0; as %26 and %3D it stays one value. Missing coordinates become
  // empty values.
  std::string path = Keys::innerPathForTask(*t);
  EXPECT_NE(path.find("poiid=x%26privacy%3D1&lat=&lon=&title=a%26b%3Dc&privacy=0"), std::string::npos)
      << path;
  ASSERT_TRUE(add(task(Keys::kCategory, 0, 0, base::Dictionary::make({{Keys::kTitle, ""}}))));
  ASSERT_TRUE(waitFor([&] { return checkIns().size() == 1 && queue_->numberOfUploadItems() == 0; }));
  EXPECT_EQ(checkIns()[0].poiid, "");
}

}  // namespace
