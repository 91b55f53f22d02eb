/*
 * Converts calendar dates between text, Gregorian and lunar forms, and works out day differences
 * and weekdays. Lunar dates are resolved through a packed table with one word per year, then
 * handed to the Gregorian calendar code. Date arithmetic is done at noon UTC, so that neither the
 * device's zone nor summer time can shift a day; only conversions from a base::Date use the
 * device's zone. Dates that cannot be resolved give an empty optional, an empty text or 0.
 */
#include "core/Functions.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/ZAUtils_Time.h"
#include "platform/base/Paths.h"
#include "platform/base/TimeZone.h"

namespace {

// One word per lunar year from 1901: bits 0-4 the Gregorian day and bits 5-6 the
// Gregorian month of the lunar new year; bits 19 down to 7 the lengths of the
// year's months in order, the leap month right after the month it repeats (set:
// 30 days, clear: 29); bits 20-23 the leap month's number, 0 when none.
constexpr unsigned kLunarYears[] = {
    0x04AE53, 0x0A5748, 0x5526BD, 0x0D2650, 0x0D9544, 0x46AAB9, 0x056A4D, 0x09AD42, 0x24AEB6, 0x04AE4A,
    0x6A4DBE, 0x0A4D52, 0x0D2546, 0x5D52BA, 0x0B544E, 0x0D6A43, 0x396D37, 0x095B4B, 0x749BC1, 0x049754,
    0x0A4B48, 0x6B25BC, 0x06A550, 0x06D445, 0x4ADAB8, 0x02B64D, 0x095742, 0x2497B7, 0x04974A, 0x664B3E,
    0x0D4A51, 0x0EA546, 0x56D4BA, 0x05AD4E, 0x02B644, 0x393738, 0x092E4B, 0x7C96BF, 0x0C9553, 0x0D4A48,
    0x6DA53B, 0x0B554F, 0x056A45, 0x4AADB9, 0x025D4D, 0x092D42, 0x2C95B6, 0x0A954A, 0x7B4ABD, 0x06CA51,
    0x0B5546, 0x555ABB, 0x04DB4E, 0x025B44, 0x392BB8, 0x052B4C, 0x8A953F, 0x0E9552, 0x06AA48, 0x6AD53C,
    0x0AB54F, 0x04B645, 0x4A5739, 0x0A574D, 0x052642, 0x3E9335, 0x0D9549, 0x75AABE, 0x056A51, 0x096D46,
    0x54AEBB, 0x04AD4F, 0x0A4D43, 0x4D26B7, 0x0D254B, 0x8D52BF, 0x0B5452, 0x0B6A47, 0x696D3C, 0x095B50,
    0x049B45, 0x4A4BB9, 0x0A4B4D, 0xAB25C2, 0x06A554, 0x06D449, 0x7ADA3D, 0x0AB651, 0x095746, 0x5497BB,
    0x04974F, 0x064B44, 0x36A537, 0x0EA54A, 0x86B2BF, 0x05AC53, 0x0AB647, 0x59373C, 0x092E50, 0x0C9645,
    0x4D4AB8, 0x0D4A4C, 0x0DA541, 0x25AAB6, 0x056A49, 0x7AADBD, 0x025D52, 0x092D47, 0x5C95BA, 0x0A954E,
    0x0B4A43, 0x4B6537, 0x0AD54A, 0x955ABF, 0x04BA53, 0x0A5B48, 0x652BBC, 0x052750, 0x0A9345, 0x474AB9,
    0x06AA4C, 0x0AD541, 0x24DAB6, 0x04B64A, 0x6A573D, 0x0A4F51, 0x052647, 0x5E933A, 0x0D524D, 0x0DAA42,
    0x36B537, 0x096D4B, 0xB4AEBF, 0x04AD53, 0x0A4D48, 0x6D25BC, 0x0D254F, 0x0D5244, 0x5DAA38, 0x0B5A4C,
    0x056D41, 0x24ADB6, 0x049B4A, 0x7A4BBE, 0x0A4B51, 0x0AA546, 0x5B52BA, 0x06D24E, 0x0ADA42, 0x355B37,
    0x09374B, 0x8497C1, 0x049753, 0x064B48, 0x66A53C, 0x0EA54F, 0x06B244, 0x4AB638, 0x0AAE4C, 0x092E42,
    0x3C9735, 0x0C9649, 0x7D4ABD, 0x0D4A51, 0x0DA545, 0x55AABA, 0x056A4E, 0x0A6D43, 0x452EB7, 0x092D4B,
    0x8A95BF, 0x0A9553, 0x0B4A47, 0x6B553B, 0x0AD54F, 0x055A45, 0x4A5D38, 0x0A5B4C, 0x052B42, 0x3A93B6,
    0x069349, 0x7729BD, 0x06AA51, 0x0AD546, 0x54DABA, 0x04B64E, 0x0A5743, 0x452738, 0x0D164A, 0x8E933E,
    0x0D5252, 0x0DAA47, 0x66B53B, 0x056D4F, 0x04AE45, 0x4A4EB9, 0x0A2D4C, 0x0D1541, 0x2D92B5};
constexpr int kFirstLunarYear = 1901;
// The table holds 199 words, which makes 2099 the last year; adding words moves the limit by
// itself.
constexpr int kLastLunarYear = kFirstLunarYear + static_cast<int>(std::size(kLunarYears)) - 1;

// Sunday comes first, matching weekday numbers that run from 1 to 7, hence the minus one at each
// lookup.
const char* const kWeekdays[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// The pattern must take exactly three ints. Even three of 11 characters each, with the 9 bytes of
// the Chinese signs, fit the buffer.
std::string format(const char* pattern, const CalendarDate& d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, d.year, d.month, d.day);
  return buf;
}

// Days since 1970-01-01 of a Gregorian date; out-of-range months and days roll
// over as calendars do.
std::optional<long long> dayNumber(const CalendarDate& d) {
  auto date = base::Date::fromComponents(d.year, d.month, d.day, 12, 0, 0, base::TimeZone::utc());
  if (!date) return std::nullopt;
  // Floor rather than a plain cast keeps days before 1970 apart: noon on 1969-12-31 is -0.5 days
  // and gives -1, where a cast would give 0, the number of 1970-01-01.
  return static_cast<long long>(std::floor(date->secondsSince1970() / 86400.0));
}

}  // namespace

std::filesystem::path Functions::DocumentPath() { return base::Paths::documentsDir(); }

std::filesystem::path Functions::ResourcePath() { return base::Paths::resourcesDir(); }

CalendarDate Functions::stringToDate(std::string_view text) {
  CalendarDate d;
  // sscanf needs a terminating null, which a string_view does not promise. Reading stops at the
  // first mismatch, and the fields after it keep their initial values.
  std::string s(text);
  // Widths bound every field, so no number can overflow.
  std::sscanf(s.c_str(), "%4d-%2d-%2d", &d.year, &d.month, &d.day);
  return d;
}

std::string Functions::dateToString(const CalendarDate& date) { return format("%04d-%02d-%02d", date); }

std::string Functions::dateToCalendarDate(const CalendarDate& date) { return format("%d年%d月%d日", date); }

std::string Functions::dateToLunarCalendarDate(const CalendarDate& date) {
  return format("%d年%d月%d日", date);
}

CalendarDate Functions::NSDateToDate(const base::Date& date) {
  auto c = date.components(base::TimeZone::device());
  return CalendarDate{c.year, c.month, c.day, 0};
}

CalendarDate Functions::todayDate() { return NSDateToDate(ZAUtils_Time::getCurrentDate()); }

unsigned Functions::lunarYearInfo(int year) {
  // 0 serves as "no such year", since no word in the table is 0.
  if (year < kFirstLunarYear || year > kLastLunarYear) return 0;
  return kLunarYears[year - kFirstLunarYear];
}

// Adds the days that precede the asked date to the Gregorian date of the lunar new year. For lunar
// 2000-3-1 the word 0x0C9645 gives 5 February as new year and two months of 30 days, so day 5 + 60
// + 1 - 1 = 65 of February is asked for, which rolls over to 5 April 2000.
std::optional<CalendarDate> Functions::lunarToGregorian(const CalendarDate& lunar) {
  unsigned info = lunarYearInfo(lunar.year);
  if (info == 0 || lunar.month < 1 || lunar.month > 12 || lunar.day < 1) return std::nullopt;
  int leapMonth = static_cast<int>((info >> 20) & 0xF);
  // A leap month is accepted only if that month repeats in that year; 2001, for one, repeats only
  // month 4.
  if (lunar.isLeapMonth && lunar.month != leapMonth) return std::nullopt;
  // Walk the year's months in order, counting the days before the asked one.
  int offset = 0;
  int bit = 19;
  for (int month = 1; month <= 12; ++month) {
    // The leap month runs a second pass of the same month number, right after the plain one, and
    // uses up a bit of its own.
    for (int leap = 0; leap <= (month == leapMonth ? 1 : 0); ++leap) {
      int length = (info >> bit--) & 1 ? 30 : 29;
      if (month == lunar.month && leap == (lunar.isLeapMonth ? 1 : 0)) {
        // Rejects day 30 of a month that has 29.
        if (lunar.day > length) return std::nullopt;
        int newYearMonth = static_cast<int>((info >> 5) & 3);
        int newYearDay = static_cast<int>(info & 31);
        auto date = base::Date::fromComponents(lunar.year, newYearMonth, newYearDay + offset + lunar.day - 1,
                                               12, 0, 0, base::TimeZone::utc());
        if (!date) return std::nullopt;
        auto c = date->components(base::TimeZone::utc());
        return CalendarDate{c.year, c.month, c.day, 0};
      }
      offset += length;
    }
  }
  return std::nullopt;
}

// Positive when date2 is the later one: 2000-02-28 to 2000-03-01 gives 2. Type 1 takes both dates
// as lunar, any other type as Gregorian. A result of 0 means the same day or a date that could not
// be resolved.
int Functions::daysDurationOfDate1(const CalendarDate& date1, const CalendarDate& date2, int type) {
  CalendarDate a = date1;
  CalendarDate b = date2;
  if (type == 1) {
    auto ga = lunarToGregorian(date1);
    auto gb = lunarToGregorian(date2);
    if (!ga || !gb) return 0;
    a = *ga;
    b = *gb;
  }
  auto da = dayNumber(a);
  auto db = dayNumber(b);
  if (!da || !db) return 0;
  return static_cast<int>(*db - *da);
}

std::string Functions::weekdayOfDate(const CalendarDate& date) {
  // Checked first because the calendar code would roll such values over into another month instead
  // of refusing them.
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return "";
  auto d = base::Date::fromComponents(date.year, date.month, date.day, 12, 0, 0, base::TimeZone::utc());
  if (!d) return "";
  auto c = d->components(base::TimeZone::utc());
  if (c.month != date.month) return "";  // 31 April and the like
  return kWeekdays[c.weekday - 1];
}

std::string Functions::weekdayOfNSDate(const base::Date& date) {
  int weekday = date.components(base::TimeZone::device()).weekday;
  // An unexpected weekday number gives an empty text instead of reading outside the array.
  return weekday >= 1 && weekday <= 7 ? kWeekdays[weekday - 1] : "";
}
