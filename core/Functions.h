#pragma once

// Calendar helpers with a Chinese lunar calendar table (lunar years 1901-2099).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Date.h"

// A calendar date as four numbers; isLeapMonth is 1 for a day of a lunar year's
// leap month.
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int isLeapMonth = 0;
  bool operator==(const CalendarDate&) const = default;
};

class Functions {
 public:
  static std::filesystem::path DocumentPath();
  static std::filesystem::path ResourcePath();

  // "%04d-%02d-%02d"; the fields that cannot be read stay 0.
  static CalendarDate stringToDate(std::string_view text);
  static std::string dateToString(const CalendarDate& date);
  // "%d年%d月%d日" of the record's numbers as they are (neither converts).
  static std::string dateToCalendarDate(const CalendarDate& date);
  static std::string dateToLunarCalendarDate(const CalendarDate& date);

  // The Gregorian date of the instant, or of today, in the device's zone.
  static CalendarDate NSDateToDate(const base::Date& date);
  static CalendarDate todayDate();

  // Whole days from date1 to date2 (negative when date2 is earlier). With type 1
  // both are lunar dates and are converted first; a lunar date outside the table
  // or with a leap flag on a month that is not leap gives 0.
  static int daysDurationOfDate1(const CalendarDate& date1, const CalendarDate& date2, int type);

  // "星期天" ... "星期六"; "" for a date that is not a Gregorian date.
  static std::string weekdayOfDate(const CalendarDate& date);
  static std::string weekdayOfNSDate(const base::Date& date);

  // The Gregorian date of a lunar date (1901-2099), nothing outside the table or
  // for a day that the lunar month does not have.
  static std::optional<CalendarDate> lunarToGregorian(const CalendarDate& lunar);
  // Packed table word of a lunar year, 0 outside 1901-2099.
  static unsigned lunarYearInfo(int year);
};
