/*
 * Checks reminder scheduling and cache clearing against a temporary data folder and a device time
 * zone fixed to Asia/Shanghai. The reminder tests pass a chosen "now" to the function that builds
 * the list, or freeze the clock and start the work by service name, then inspect the shared
 * notification centre. The cleaning tests lay out marker, cache and user files, run one cleaning
 * call, and check both what went and what stayed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "account/ZACacheManager.h"
#include "account/ZALocalPushManager.h"
#include "core/ZENamedService.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/ImageCache.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The result is dereferenced unchecked, so the components must be ones fromComponents accepts. The
// Sunday test passes days beyond 31 and relies on them carrying over: day 97 of December 2026
// means 7 March 2027.
base::Date shanghai(int y, int mo, int d, int h, int mi) {
  return *base::Date::fromComponents(y, mo, d, h, mi, 0, *base::TimeZone::byId("Asia/Shanghai"));
}

class ReminderAndCacheTest : public ::testing::Test {
 protected:
  // The folder override has to come before a test asks for documentsDir(). Fixing the zone keeps
  // the expected hours independent of the machine running the test.
  void SetUp() override {
    base::Paths::setDataDirOverride(dir_.path());
    base::TimeZone::setDevice(*base::TimeZone::byId("Asia/Shanghai"));
  }
  // The device zone is global state, so it is put back for tests that run afterwards.
  void TearDown() override { base::TimeZone::resetDevice(); }
  // The temporary stream closes at the end of its statement, so the file is on disk when touch
  // returns.
  void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  testing_support::TempDir dir_;
};

// The list holds the Sundays first, then 15 come-back reminders. A Sunday that is today, tomorrow
// or two days off is skipped: from Friday the 18th the first is the 27th, while from Thursday the
// 17th it is the 20th.
TEST_F(ReminderAndCacheTest, WeekendRemindersStartOnTheRightSundayForEachWeekday) {
  // 2026-12-13 is a Sunday; the 14th to the 19th are Monday to Saturday.
  struct Case {
    int day;
    int firstSunday;
    std::size_t sundays;
  } cases[] = {{13, 20, 11}, {14, 20, 12}, {15, 20, 12}, {16, 20, 12},
               {17, 20, 12}, {18, 27, 11}, {19, 27, 11}};
  for (const auto& c : cases) {
    auto all = ZALocalPushManager::reminders(shanghai(2026, 12, c.day, 9, 0));
    ASSERT_EQ(all.size(), c.sundays + 15) << c.day;
    EXPECT_EQ(all[0].fireDate, shanghai(2026, 12, c.firstSunday, 11, 30)) << c.day;
    // Weekly, across the month's end.
    EXPECT_EQ(all[c.sundays - 1].fireDate,
              shanghai(2026, 12, c.firstSunday + 7 * int(c.sundays - 1), 11, 30));
    for (std::size_t i = 0; i < c.sundays; ++i) {
      // Weekday numbers start at 1 for Sunday.
      EXPECT_EQ(all[i].fireDate.components(base::TimeZone::device()).weekday, 1);
      EXPECT_EQ(all[i].alertBody, "忙了一周了，来桔瓦放松一下心情");
    }
  }
}

// Days are counted by calendar date, not by elapsed hours: from the 16th at 20:00, three days on
// is the 19th at 19:00, only 71 hours later.
TEST_F(ReminderAndCacheTest, ComeBackRemindersAreAtSevenInTheEveningWhateverTheHour) {
  auto all = ZALocalPushManager::reminders(shanghai(2026, 12, 16, 20, 0));  // a Wednesday, 20:00
  ASSERT_EQ(all.size(), 27u);
  // From a Wednesday there are 12 Sundays, so the come-back reminders begin at index 12 and fill
  // the remaining 15 of 27.
  const auto& back = std::vector(all.begin() + 12, all.end());
  EXPECT_EQ(back[0].fireDate, shanghai(2026, 12, 19, 19, 0));
  EXPECT_EQ(back[0].alertBody, "你已经三天没来桔瓦玩了，快来看看都发生了什么有趣的事儿吧");
  EXPECT_EQ(back[1].fireDate, shanghai(2026, 12, 23, 19, 0));
  EXPECT_EQ(back[2].fireDate, shanghai(2026, 12, 28, 19, 0));
  EXPECT_EQ(back[3].fireDate, shanghai(2027, 1, 4, 19, 0));  // day 19
  EXPECT_EQ(back[3].alertBody, "苦闷的时候，桔瓦会静静的听你倾诉");
  EXPECT_EQ(back[6].alertBody, "苦闷的时候，桔瓦会静静的听你倾诉");
  EXPECT_EQ(back[5].alertBody, "你似乎错过了Ta的媚眼，快来桔瓦看看是谁。。。");
  EXPECT_EQ(back[14].fireDate, shanghai(2027, 3, 22, 19, 0));  // day 96
  for (const auto& n : all) {
    EXPECT_EQ(n.timeZone, "Asia/Shanghai");
    EXPECT_EQ(n.soundName, services::LocalNotification::kDefaultSound);
  }
}

TEST_F(ReminderAndCacheTest, BackgroundSchedulesAfreshAndForegroundCancels) {
  // startWork takes no date, so the clock is frozen on a Wednesday to make the count of 27
  // predictable.
  testing_support::ScopedManualClock clock{shanghai(2026, 12, 16, 10, 0).secondsSince1970()};
  auto& center = services::LocalNotifications::shared();
  center.schedule(services::LocalNotification{shanghai(2027, 6, 1, 0, 0), std::nullopt, "other", ""});
  ZENamedService::call("ZALocalPushManager", "startWork");
  ZENamedService::call("ZALocalPushManager", "startWork");
  EXPECT_EQ(center.scheduled().size(), 27u) << "never piles up, and other notifications go too";
  ZENamedService::call("ZALocalPushManager", "cleanLocalPush");
  EXPECT_TRUE(center.scheduled().empty());
}

TEST_F(ReminderAndCacheTest, StaleMarkersGoByWholeNameAndCurrentOnesStay) {
  auto docs = base::Paths::documentsDir();
  const char* gone[] = {"3.8.7_guide.plist", "3.8.7_advert.plist", "3.8.7_internalGuide.plist",
                        "2026-12-15_banner_black.plist"};
  const char* kept[] = {"3.8.8_guide.plist",         "3.8.8_advert.plist",
                        "3.8.8_internalGuide.plist", "2026-12-16_banner_black.plist",
                        "3.8.8_weibo_guide.plist",   "3.8.8_qq_guide.plist",
                        "userConfigManager.plist",   "myFeedBackinfo.data"};
  for (const char* name : gone) touch(docs / name);
  for (const char* name : kept) touch(docs / name);
  // One minute before midnight, the marker dated the 16th still counts as today's.
  EXPECT_TRUE(ZACacheManager::clearOutOfDateFile("3.8.8", shanghai(2026, 12, 16, 23, 59)));
  for (const char* name : gone) EXPECT_FALSE(fs::exists(docs / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(docs / name)) << name;
}

TEST_F(ReminderAndCacheTest, ClearingKeepsDraftsQueuedUploadsAndOptions) {
  auto docs = base::Paths::documentsDir();
  // Cached answers of caching categories: cleared.
  touch(docs / "10001" / "ZAPushGetConfigData" / "0.dat");
  touch(docs / "12345" / "ZAPushGetConfigData" / "7.dat");
  // Everything else the client keeps per user or beside: stays.
  const fs::path kept[] = {docs / "10001" / "inputCache3.plist",
                           docs / "10001" / "myDairytmpinfo.data",
                           docs / "10001" / "ZASettingDataFeedBack" / "x",  // not a caching category
                           docs / "10001" / "Unknown" / "1.dat",
                           docs / "(null)" / "ZEUploadQueueItemsManager" / "uploadItems" / "1.dat",
                           docs / "uploadItems" / "1.dat",
                           docs / "0" / "ZAPushGetConfigData" / "0.dat",
                           docs / "userConfigManager.plist"};
  for (const auto& path : kept) touch(path);
  auto& images = ui::ImageCache::shared();
  images.storeData("http://example.test/a.png", base::Bytes{1, 2, 3});
  // Proves the picture reached the disk; otherwise the later check that it is gone could pass
  // without any clearing.
  ASSERT_TRUE(images.diskHasKey("http://example.test/a.png"));

  EXPECT_TRUE(ZACacheManager::clearAllCache());
  // The whole category folder goes, not just the files in it.
  EXPECT_FALSE(fs::exists(docs / "10001" / "ZAPushGetConfigData"));
  EXPECT_FALSE(fs::exists(docs / "12345" / "ZAPushGetConfigData"));
  EXPECT_FALSE(images.diskHasKey("http://example.test/a.png"));
  for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(ReminderAndCacheTest, AFolderThatCannotBeDeletedIsReportedAsAFailure) {
  if (geteuid() == 0) GTEST_SKIP() << "root deletes read-only folders";
  auto docs = base::Paths::documentsDir();
  touch(docs / "10001" / "ZAPushGetConfigData" / "0.dat");
  // Without write permission on the folder, its entry 0.dat cannot be unlinked, so the deletion
  // fails.
  fs::permissions(docs / "10001" / "ZAPushGetConfigData", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(ZACacheManager::clearDataCache());
  // Write access is restored so that the temporary tree can be deleted afterwards.
  fs::permissions(docs / "10001" / "ZAPushGetConfigData", fs::perms::owner_all);
}

}  // namespace
