/*
 * Checks the calendar helpers: the lunar year table, conversion from lunar to Gregorian dates, day
 * counts, and the texts and weekdays made from a date. Conversion and lunar day counts work only
 * for years inside the table, so its edges are tested along with ordinary dates. Bad input gives
 * an empty optional, a zero or an empty text, depending on the call.
 */
#include <gtest/gtest.h>

#include "core/Functions.h"
#include "platform/base/TimeZone.h"

// The table runs from 1901 to 2099. A year on either side gives 0, which therefore means "no
// entry".
TEST(Functions, LunarTableHoldsTheKnownYears) {
  EXPECT_EQ(Functions::lunarYearInfo(1901), 0x04AE53u);
  EXPECT_EQ(Functions::lunarYearInfo(1902), 0x0A5748u);
  EXPECT_EQ(Functions::lunarYearInfo(1903), 0x5526BDu);
  EXPECT_EQ(Functions::lunarYearInfo(2013), 0x0AD54Au);
  EXPECT_EQ(Functions::lunarYearInfo(2099), 0x2D92B5u);
  EXPECT_EQ(Functions::lunarYearInfo(1900), 0u);
  EXPECT_EQ(Functions::lunarYearInfo(2100), 0u);
}

TEST(Functions, LunarDatesConvertToGregorian) {
  struct Case {
    CalendarDate lunar;
    CalendarDate gregorian;
  };
  // The fourth member marks a leap month. In lunar 2020 month 4 occurs twice, so {2020, 4, 1, 1}
  // is the first day of its second run, and month 5 begins 29 days later.
  const Case cases[] = {
      {{2013, 1, 1, 0}, {2013, 2, 10, 0}},   // new year
      {{2013, 8, 15, 0}, {2013, 9, 19, 0}},  // mid-autumn
      {{2020, 4, 1, 1}, {2020, 5, 23, 0}},   // first day of a leap month
      {{2020, 5, 1, 0}, {2020, 6, 21, 0}},   // the month after the leap month
      {{1901, 1, 1, 0}, {1901, 2, 19, 0}},
      {{2012, 12, 29, 0}, {2013, 2, 9, 0}},  // lunar year's end lies in the next Gregorian year
  };
  for (const auto& c : cases) {
    auto g = Functions::lunarToGregorian(c.lunar);
    // Stops the test on an empty result, since the next line dereferences it.
    ASSERT_TRUE(g) << c.lunar.year << "-" << c.lunar.month << "-" << c.lunar.day;
    EXPECT_EQ(*g, c.gregorian) << c.lunar.year << "-" << c.lunar.month << "-" << c.lunar.day;
  }
  // Outside the table, leap flag on a month that is not leap, day 30 of a short month.
  for (CalendarDate bad :
       {CalendarDate{1900, 1, 1, 0}, CalendarDate{2100, 1, 1, 0}, CalendarDate{2013, 4, 1, 1},
        CalendarDate{2013, 13, 1, 0}, CalendarDate{2013, 1, 0, 0}, CalendarDate{2013, 1, 31, 0}}) {
    EXPECT_FALSE(Functions::lunarToGregorian(bad).has_value())
        << bad.year << "-" << bad.month << "-" << bad.day;
  }
}

TEST(Functions, DaysBetweenDates) {
  // The result is the second date minus the first, so it is negative when the second is earlier.
  // The last argument is 0 for Gregorian dates and 1 for lunar ones.
  EXPECT_EQ(Functions::daysDurationOfDate1({2013, 2, 28, 0}, {2013, 3, 1, 0}, 0), 1);
  EXPECT_EQ(Functions::daysDurationOfDate1({2012, 2, 28, 0}, {2012, 3, 1, 0}, 0), 2);
  EXPECT_EQ(Functions::daysDurationOfDate1({2013, 3, 1, 0}, {2012, 3, 1, 0}, 0), -365);
  // Lunar 2012 has a leap month, so its year is 384 days long.
  EXPECT_EQ(Functions::daysDurationOfDate1({2012, 1, 1, 0}, {2013, 1, 1, 0}, 1), 384);
  // Lunar 1800 is outside the table, and the answer is 0. Two equal dates also differ by 0, so the
  // result alone cannot tell the cases apart.
  EXPECT_EQ(Functions::daysDurationOfDate1({2012, 1, 1, 0}, {1800, 1, 1, 0}, 1), 0);
}

TEST(Functions, TextsAndWeekdays) {
  EXPECT_EQ(Functions::stringToDate("2013-05-01"), (CalendarDate{2013, 5, 1, 0}));
  // Parts that are absent stay 0, and text without a number gives the all-zero date.
  EXPECT_EQ(Functions::stringToDate("2013-05"), (CalendarDate{2013, 5, 0, 0}));
  EXPECT_EQ(Functions::stringToDate("hello"), (CalendarDate{}));
  // A year too large is held at 9999 and the month and day after it are dropped, so the result is
  // not a usable date.
  EXPECT_EQ(Functions::stringToDate("99999999999-1-1"), (CalendarDate{9999, 0, 0, 0}));
  EXPECT_EQ(Functions::dateToString({2013, 5, 1, 0}), "2013-05-01");
  EXPECT_EQ(Functions::dateToCalendarDate({2013, 5, 1, 0}), "2013年5月1日");
  // The numbers are written as they stand: no conversion to the lunar calendar takes place here,
  // and month and day have no leading zero.
  EXPECT_EQ(Functions::dateToLunarCalendarDate({2013, 3, 22, 0}), "2013年3月22日");

  EXPECT_EQ(Functions::weekdayOfDate({2013, 5, 1, 0}), "星期三");
  EXPECT_EQ(Functions::weekdayOfDate({2013, 5, 5, 0}), "星期天");
  // 30 February does not exist, so there is no weekday to name; it is not carried over into March.
  EXPECT_EQ(Functions::weekdayOfDate({2013, 2, 30, 0}), "");
  EXPECT_EQ(Functions::weekdayOfDate({}), "");

  // The device zone is shared by the whole process. It is fixed here because an instant has a
  // calendar day only within a zone, and reset at the end so that later tests do not inherit it.
  base::TimeZone::setDevice(*base::TimeZone::byId("Asia/Shanghai"));
  // 2013-04-30 23:00 UTC is already 1 May in Shanghai.
  EXPECT_EQ(Functions::weekdayOfNSDate(base::Date(1367362800)), "星期三");
  EXPECT_EQ(Functions::NSDateToDate(base::Date(1367362800)), (CalendarDate{2013, 5, 1, 0}));
  base::TimeZone::resetDevice();
}
