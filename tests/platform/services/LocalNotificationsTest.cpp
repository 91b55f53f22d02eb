/*
 * Checks that local notifications are stored, cancelled, delivered when due and moved with the
 * device's time zone. Each test has its own data folder, which holds the schedule, while the
 * center itself is shared. The current time is passed to deliverDue, so no test waits for a clock.
 * With no session bus, deliveries land in a record that can be compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/Paths.h"
#include "platform/base/TimeZone.h"
#include "platform/services/LocalNotifications.h"
#include "support/TempDir.h"

namespace {

using services::LocalNotification;
using services::LocalNotifications;

class LocalNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Paths::setDataDirOverride(dir_.path());
    base::TimeZone::setDevice(*base::TimeZone::byId("Asia/Shanghai"));
    // No session bus: deliveries are recorded, not shown.
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) savedBus_ = bus;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  void TearDown() override {
    if (!savedBus_.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", savedBus_.c_str(), 1);
    base::TimeZone::resetDevice();
  }
  // Reads the numbers as wall clock time in the zone: 11:30 in Shanghai is 03:30 UTC. The zone id
  // and the date must be valid, as both results are dereferenced unchecked.
  static base::Date at(int y, int mo, int d, int h, int mi, const char* zone = "Asia/Shanghai") {
    return *base::Date::fromComponents(y, mo, d, h, mi, 0, *base::TimeZone::byId(zone));
  }
  testing_support::TempDir dir_;
  std::string savedBus_;
};

TEST_F(LocalNotificationsTest, ScheduleSurvivesInTheDataFolderAndCancelAllEmptiesIt) {
  auto& center = LocalNotifications::shared();
  LocalNotification a{at(2026, 12, 20, 11, 30), "Asia/Shanghai", "周日", LocalNotification::kDefaultSound};
  LocalNotification b{at(2026, 12, 19, 19, 0), std::nullopt, "三天", ""};
  ASSERT_TRUE(center.schedule({a, b}));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "LocalNotifications.plist"));
  // The order given is kept, not sorted by date: a fires a day after b but comes first.
  EXPECT_EQ(center.scheduled(), (std::vector<LocalNotification>{a, b}));
  ASSERT_TRUE(center.cancelAll());
  EXPECT_TRUE(center.scheduled().empty());
}

TEST_F(LocalNotificationsTest, DueOnesAreRecordedWithoutABusAndLeaveTheSchedule) {
  auto& center = LocalNotifications::shared();
  LocalNotification early{at(2026, 12, 19, 19, 0), "Asia/Shanghai", "早", LocalNotification::kDefaultSound};
  LocalNotification late{at(2026, 12, 20, 11, 30), "Asia/Shanghai", "晚", LocalNotification::kDefaultSound};
  center.schedule({early, late});
  EXPECT_EQ(center.deliverDue(at(2026, 12, 19, 18, 59)), 0);
  // The limit is inclusive: a notification is due at its very minute, and not one minute earlier.
  EXPECT_EQ(center.deliverDue(at(2026, 12, 19, 19, 0)), 1);
  EXPECT_EQ(center.scheduled(), std::vector<LocalNotification>{late});
  EXPECT_EQ(center.recorded(), std::vector<LocalNotification>{early});
}

TEST_F(LocalNotificationsTest, AZonedDateFollowsTheWallClockWhenTheDeviceZoneChanges) {
  LocalNotification zoned{at(2026, 12, 20, 11, 30), "Asia/Shanghai", "x", ""};
  LocalNotification fixed = zoned;
  // Without a zone the date is a fixed instant, which a change of the device's zone does not move.
  fixed.timeZone.reset();
  base::TimeZone::setDevice(*base::TimeZone::byId("Europe/Berlin"));
  // 11:30 in Berlin is 10:30 UTC in December, seven hours after 11:30 in Shanghai.
  EXPECT_EQ(zoned.effectiveFireDate(), at(2026, 12, 20, 11, 30, "Europe/Berlin"));
  EXPECT_EQ(fixed.effectiveFireDate(), at(2026, 12, 20, 11, 30));
}

TEST_F(LocalNotificationsTest, ADamagedScheduleReadsAsEmpty) {
  std::FILE* f = std::fopen((dir_ / "LocalNotifications.plist").c_str(), "w");
  // The file breaks off inside an entry, right after a key.
  std::fputs("<plist><array><dict><key>alertBody</key>", f);
  std::fclose(f);
  auto& center = LocalNotifications::shared();
  EXPECT_TRUE(center.scheduled().empty());
  EXPECT_EQ(center.deliverDue(at(2030, 1, 1, 0, 0)), 0);
}

}  // namespace
