/*
 * Pins the device's zone and wall clock, then checks the text ZAUtils_Time gives for an instant:
 * chat and short labels follow the local calendar day, message labels mix age with the day,
 * visitor labels mix age, day and year. Zone and clock are process-wide, so the fixture sets them
 * before a test computes instants and puts the zone and the real-time offset back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/ZAUtils_Time.h"
#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"
#include "support/ScopedManualClock.h"

namespace {

// The device's zone and "now" pinned for each test.
class TimeLabels : public ::testing::Test {
 protected:
  void TearDown() override {
    // clock_ is a member and outlives TearDown, so the value passed and the clock it is compared
    // with are the same pinned one.
    ZAUtils_Time::setRealTime(base::Clock::wallSeconds());  // offset back to 0
    base::TimeZone::resetDevice();
  }

  // Wall clock of the device's zone at the given local time.
  static double at(int y, int mo, int d, int h, int mi, int s = 0) {
    // Reads the device zone at call time, so the zone must be set first: 2013-05-03 00:00 is 16:00
    // UTC on the 2nd while Shanghai is set.
    return base::Date::fromComponents(y, mo, d, h, mi, s, base::TimeZone::device())->secondsSince1970();
  }

  void live(const char* zone, double now) {
    base::TimeZone::setDevice(*base::TimeZone::byId(zone));
    clock_->setWallTime(now);
  }
  void liveAt(const char* zone, int y, int mo, int d, int h, int mi, int s = 0) {
    // The arguments of live() are evaluated before its body runs; setting the zone there alone
    // would compute the instant in the previous zone.
    base::TimeZone::setDevice(*base::TimeZone::byId(zone));  // for at()
    live(zone, at(y, mo, d, h, mi, s));
  }

  testing_support::ScopedManualClock clock_;
};

struct LabelCase {
  double t;
  const char* chat;
  const char* shortLabel;
  const char* msg;
  const char* visitor;
};

void expectLabels(const LabelCase& c) {
  SCOPED_TRACE(testing::Message() << "t=" << static_cast<long long>(c.t));
  EXPECT_EQ(ZAUtils_Time::convert2ChatTime(c.t), c.chat);
  EXPECT_EQ(ZAUtils_Time::convert2ShortTime(c.t), c.shortLabel);
  EXPECT_EQ(ZAUtils_Time::convert2MsgTime(c.t), c.msg);
  EXPECT_EQ(ZAUtils_Time::convert2VisitorTime(c.t), c.visitor);
}

}  // namespace

TEST_F(TimeLabels, AfternoonInShanghai) {
  liveAt("Asia/Shanghai", 2013, 5, 3, 14, 30);
  const double now = base::Clock::wallSeconds();
  // Message ages divide down to whole units: 61 s is 1 minute, 3600 s is still 60 minutes, 3601 s
  // is 1 hour, and 00:00 is 14.5 hours old and reads 14. Calendar labels switch between 23:59 and
  // 00:00 instead.
  const LabelCase cases[] = {
      {now + 120, "14:32", "14:32", "2013年05月03日 14时32分", "2013-05-03"},
      {now, "14:30", "14:30", "刚刚", "刚刚"},
      {now - 60, "14:29", "14:29", "刚刚", "刚刚"},
      {now - 61, "14:28", "14:28", "1分钟前", "1分钟前"},
      {now - 3600, "13:30", "13:30", "60分钟前", "60分钟前"},
      {now - 3601, "13:29", "13:29", "1小时前", "今天13:29"},
      {at(2013, 5, 3, 0, 0), "00:00", "00:00", "14小时前", "今天00:00"},
      {at(2013, 5, 2, 23, 59, 59), "昨天 23:59", "昨天 23:59", "05月02日", "昨天23:59"},
      {at(2013, 5, 2, 0, 0), "昨天 00:00", "昨天 00:00", "05月02日", "昨天00:00"},
      {at(2013, 5, 1, 23, 59), "前天 23:59", "前天 23:59", "05月01日", "前天23:59"},
      {at(2013, 5, 1, 0, 0), "前天 00:00", "前天 00:00", "05月01日", "前天00:00"},
      {at(2013, 4, 30, 23, 59), "04月30日 23:59", "04月30日", "04月30日", "04-30"},
  };
  for (const auto& c : cases) expectLabels(c);
}

// Between midnight and 08:00 in Shanghai the UTC day has not yet turned; the
// labels must still follow the local calendar.
TEST_F(TimeLabels, EarlyMorningUsesTheLocalDay) {
  liveAt("Asia/Shanghai", 2013, 5, 3, 2, 0);
  // 02:00 on the 3rd is 18:00 UTC on the 2nd. The two 23:00 rows tell the calendars apart: 23:00
  // on the 2nd is 15:00 UTC that same day, which a UTC calendar would call today, not yesterday.
  const LabelCase cases[] = {
      {at(2013, 5, 3, 0, 30), "00:30", "00:30", "1小时前", "今天00:30"},
      {at(2013, 5, 2, 23, 0), "昨天 23:00", "昨天 23:00", "05月02日", "昨天23:00"},
      {at(2013, 5, 2, 7, 0), "昨天 07:00", "昨天 07:00", "05月02日", "昨天07:00"},
      {at(2013, 5, 1, 7, 0), "前天 07:00", "前天 07:00", "05月01日", "前天07:00"},
      {at(2013, 4, 30, 23, 0), "04月30日 23:00", "04月30日", "04月30日", "04-30"},
  };
  for (const auto& c : cases) expectLabels(c);
  EXPECT_EQ(ZAUtils_Time::getDateStringByFormat("ymd"), "2013-05-03");
}

TEST_F(TimeLabels, LabelsTurnOverAtLocalMidnight) {
  liveAt("America/New_York", 2013, 5, 2, 23, 59, 30);
  const double t = at(2013, 5, 2, 21, 15);
  EXPECT_EQ(ZAUtils_Time::convert2ChatTime(t), "21:15");
  EXPECT_EQ(ZAUtils_Time::convert2MsgTime(t), "2小时前");
  // The age grows from 2:44:30 to 2:45:01, still two whole hours, yet the message label changes to
  // a date because the day did.
  clock_->advance(31.0);  // 00:00:01 on the 3rd
  EXPECT_EQ(ZAUtils_Time::convert2ChatTime(t), "昨天 21:15");
  EXPECT_EQ(ZAUtils_Time::convert2MsgTime(t), "05月02日");
  EXPECT_EQ(ZAUtils_Time::convert2VisitorTime(t), "昨天21:15");
  // A minute-old message just before midnight still reads by its age.
  EXPECT_EQ(ZAUtils_Time::convert2MsgTime(at(2013, 5, 2, 23, 59, 50)), "刚刚");
  EXPECT_EQ(ZAUtils_Time::convert2ChatTime(at(2013, 5, 2, 23, 59, 50)), "昨天 23:59");
}

TEST_F(TimeLabels, DaylightSavingDaysCountAsOneDay) {
  // 2013-03-10 in New York has 23 hours.
  liveAt("America/New_York", 2013, 3, 11, 0, 30);
  // Only 23 h 20 min have passed and the two midnights lie 23 h apart, so dividing seconds by
  // 86400 would give 0 days. In the next check the midnights are 47 h apart and must count as 2.
  EXPECT_EQ(ZAUtils_Time::convert2ChatTime(at(2013, 3, 10, 0, 10)), "昨天 00:10");
  EXPECT_EQ(ZAUtils_Time::convert2ChatTime(at(2013, 3, 9, 23, 50)), "前天 23:50");
}

TEST_F(TimeLabels, VisitorLabelOfLastYearIsTheFullDate) {
  liveAt("Asia/Shanghai", 2013, 1, 1, 0, 0, 30);
  // Forty seconds old and from yesterday, but the year differs, and for visitors that outranks
  // both.
  EXPECT_EQ(ZAUtils_Time::convert2VisitorTime(at(2012, 12, 31, 23, 59, 50)), "2012-12-31");
  EXPECT_EQ(ZAUtils_Time::convert2MsgTime(at(2012, 12, 31, 23, 59, 50)), "刚刚");
}

TEST_F(TimeLabels, NonFiniteInstantsGiveEmptyLabels) {
  liveAt("UTC", 2013, 5, 1, 12, 0);
  for (double t :
       {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(ZAUtils_Time::convert2ChatTime(t), "");
    EXPECT_EQ(ZAUtils_Time::convert2MsgTime(t), "");
    EXPECT_EQ(ZAUtils_Time::convert2VisitorTime(t), "");
  }
  // Far-away instants do not overflow anything.
  EXPECT_FALSE(ZAUtils_Time::convert2MsgTime(-1e12).empty());
  EXPECT_FALSE(ZAUtils_Time::convert2MsgTime(1e12).empty());
}

TEST_F(TimeLabels, CurrentTimeOffsetAndDayStart) {
  liveAt("Asia/Shanghai", 2013, 5, 3, 2, 0);
  clock_->advance(0.25);
  const double now = base::Clock::wallSeconds();
  EXPECT_DOUBLE_EQ(ZAUtils_Time::getCurrentTime(), now);
  // The day start takes off whole hours, minutes and seconds, so the quarter second stays in the
  // result.
  EXPECT_DOUBLE_EQ(ZAUtils_Time::getTodayStartTime(), at(2013, 5, 3, 0, 0) + 0.25);
  EXPECT_DOUBLE_EQ(ZAUtils_Time::getDayStartTimeByDate(base::Date(at(2013, 4, 1, 23, 59, 59))),
                   at(2013, 4, 1, 0, 0));

  ZAUtils_Time::setRealTime(now + 100);
  EXPECT_DOUBLE_EQ(ZAUtils_Time::getCurrentTime(), now + 100);
  EXPECT_DOUBLE_EQ(ZAUtils_Time::getCurrentDate().secondsSince1970(), now);
  // With the time set 100 s ahead, an instant at the device's now is 100 s old, one whole minute;
  // getCurrentDate() above ignores the offset.
  EXPECT_EQ(ZAUtils_Time::convert2MsgTime(now), "1分钟前");
  EXPECT_EQ(ZAUtils_Time::getDateStringByFormat("ymdhis"), "2013-05-03 02:01:40");
  EXPECT_FALSE(ZAUtils_Time::getDateStringByFormat("hms").has_value());
}

TEST_F(TimeLabels, DateTextsInAndOut) {
  liveAt("Asia/Shanghai", 2020, 1, 1, 0, 0);
  base::Date may1(at(2013, 5, 1, 14, 0));
  EXPECT_EQ(ZAUtils_Time::getStringByFormat("ymd", may1), "2013-05-01");
  EXPECT_EQ(ZAUtils_Time::getStringByFormat("ymdhis", may1), "2013-05-01 14:00:00");
  EXPECT_EQ(ZAUtils_Time::getStringByFormat("other", may1), "");
  EXPECT_EQ(ZAUtils_Time::getDateByString("2013-05-01 14:00:00"), may1);
  EXPECT_FALSE(ZAUtils_Time::getDateByString("2013-05-01").has_value());
  EXPECT_FALSE(ZAUtils_Time::getDateByString("").has_value());
  EXPECT_EQ(ZAUtils_Time::getNSDataBySecondsFrom1970WithGTM(100, 8).secondsSince1970(), 100 + 8 * 3600);
}

TEST_F(TimeLabels, DaysOfTheCurrentWeekRunMondayToSunday) {
  liveAt("Asia/Shanghai", 2013, 5, 5, 9, 15);  // a Sunday
  auto days = ZAUtils_Time::daysInCurrrentWeek();
  ASSERT_EQ(days.size(), 7u);
  // With Sunday as the last day, the week of 5 May starts six days back on 29 April and keeps the
  // 09:15 of now.
  EXPECT_EQ(days.front().secondsSince1970(), at(2013, 4, 29, 9, 15));
  EXPECT_EQ(days.back().secondsSince1970(), at(2013, 5, 5, 9, 15));
}

TEST(SystemUptime, IsPositiveOnLinux) { EXPECT_GT(ZAUtils_Time::getSystemUptime(), 0); }
