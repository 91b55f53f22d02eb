/*
 * Checks conversions between an instant, held as seconds, and local calendar fields or text. Most
 * cases take one fixed instant and name their zone, so the results do not depend on the host's
 * settings. One test swaps the device zone, which a formatter made without a zone uses, and
 * restores it at the end.
 */
#include <gtest/gtest.h>

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/TimeZone.h"

using base::Date;
using base::DateFormatter;
using base::TimeZone;

namespace {

// 2013-05-01 06:30:15 UTC, a Wednesday; 14:30:15 in Shanghai, 02:30:15 in New York (EDT).
constexpr double kInstant = 1367389815;

// Only for ids that are known to resolve, as the optional is dereferenced unchecked.
TimeZone zone(const char* id) { return *TimeZone::byId(id); }

}  // namespace

TEST(TimeZone, KnownIdsResolveAndUnknownOnesDoNot) {
  EXPECT_EQ(zone("Asia/Shanghai").offsetSeconds(Date(kInstant)), 8 * 3600);
  // Daylight saving is part of the offset.
  EXPECT_EQ(zone("America/New_York").offsetSeconds(Date(kInstant)), -4 * 3600);
  // This instant is 2013-01-01 00:00 UTC, when New York is on winter time, an hour further from
  // UTC than in May.
  EXPECT_EQ(zone("America/New_York").offsetSeconds(Date(1356998400)), -5 * 3600);
  EXPECT_EQ(TimeZone::utc().offsetSeconds(Date(kInstant)), 0);
  EXPECT_FALSE(TimeZone::byId("Mars/Olympus").has_value());
  EXPECT_FALSE(TimeZone::byId("").has_value());
}

TEST(TimeZone, DeviceZoneCanBeSetAndReset) {
  TimeZone host = TimeZone::device();
  // The device zone is shared by the whole process, so it must be reset or later tests would run
  // in Tokyo time. 06:30 UTC plus 9 hours gives the 15:30 below.
  TimeZone::setDevice(zone("Asia/Tokyo"));
  EXPECT_EQ(TimeZone::device().id(), "Asia/Tokyo");
  EXPECT_EQ(DateFormatter("HH:mm").format(Date(kInstant)), "15:30");
  TimeZone::resetDevice();
  EXPECT_EQ(TimeZone::device(), host);
}

TEST(Date, ComponentsFollowTheZone) {
  auto sh = Date(kInstant).components(zone("Asia/Shanghai"));
  EXPECT_EQ(sh.year, 2013);
  EXPECT_EQ(sh.month, 5);
  EXPECT_EQ(sh.day, 1);
  EXPECT_EQ(sh.hour, 14);
  EXPECT_EQ(sh.minute, 30);
  EXPECT_EQ(sh.second, 15);
  EXPECT_EQ(sh.weekday, 4);  // Wednesday
  // Same instant, previous day on the other side of the world.
  auto la = Date(kInstant).components(zone("America/Los_Angeles"));
  EXPECT_EQ(la.day, 30);
  EXPECT_EQ(la.month, 4);
  // Seven hours behind UTC in summer: 06:30 less 7 hours is 23:30 on 30 April.
  EXPECT_EQ(la.hour, 23);
  // Tuesday: weekdays count from Sunday as 1.
  EXPECT_EQ(la.weekday, 3);

  EXPECT_EQ(Date::fromComponents(2013, 5, 1, 14, 30, 15, zone("Asia/Shanghai")), Date(kInstant));
  // Rollover: 2013-13-01 is 2014-01-01.
  auto rolled = Date::fromComponents(2013, 13, 1, 0, 0, 0, TimeZone::utc());
  ASSERT_TRUE(rolled);
  EXPECT_EQ(rolled->components(TimeZone::utc()).year, 2014);
  // Year 0 is refused, not rolled over as month 13 is.
  EXPECT_FALSE(Date::fromComponents(0, 1, 1, 0, 0, 0, TimeZone::utc()));
}

TEST(DateFormatter, WritesPatternsInTheGivenZone) {
  const TimeZone sh = zone("Asia/Shanghai");
  // Chinese text in a pattern needs no quoting and is copied as it stands, even right next to a
  // field.
  const std::pair<const char*, const char*> cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "2013-05-01 14:30:15"},
      {"yyyy-MM-dd", "2013-05-01"},
      {"昨天 HH:mm", "昨天 14:30"},
      {"MM月dd日 HH:mm", "05月01日 14:30"},
      {"yyyy年MM月dd日 HH时mm分", "2013年05月01日 14时30分"},
      {"今天HH:mm", "今天14:30"},
      {"MM-dd", "05-01"},
  };
  for (auto [pattern, expected] : cases) {
    EXPECT_EQ(DateFormatter(pattern, sh).format(Date(kInstant)), expected) << pattern;
  }
  EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm", zone("America/New_York")).format(Date(kInstant)),
            "2013-05-01 02:30");
  // Fractions of a second do not round up into the next minute.
  EXPECT_EQ(DateFormatter("HH:mm:ss", sh).format(Date(kInstant + 44.999)), "14:30:59");
}

TEST(DateFormatter, ParsesOnlyTextThatMatchesWhole) {
  DateFormatter f("yyyy-MM-dd HH:mm:ss", zone("Asia/Shanghai"));
  // The text is read as Shanghai time, so 14:30:15 becomes 06:30:15 UTC.
  EXPECT_EQ(f.parse("2013-05-01 14:30:15"), Date(kInstant));
  // Parsing is stricter than fromComponents: month 13 is rejected here instead of becoming the
  // next January. Text that stops early or runs on past the pattern fails too.
  for (const char* bad : {"", "2013-05-01", "2013-05-01 14:30:15 tail", "2013-13-01 00:00:00", "hello",
                          "2013-05-01 25:00:00"}) {
    EXPECT_FALSE(f.parse(bad).has_value()) << bad;
  }
}
