/*
 * Converts between a point in time, held as seconds, and calendar fields in a given time zone,
 * using a fresh ICU calendar for each call. Failures inside ICU come back as default components or
 * as nullopt.
 */
#include "platform/base/Date.h"

#include <unicode/gregocal.h>

#include <memory>

#include "platform/base/TimeZone.h"

namespace base {

namespace {

std::unique_ptr<icu::GregorianCalendar> calendarIn(const TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(zone.icuZone(), status);
  if (U_FAILURE(status)) return nullptr;
  // Proleptic Gregorian: no Julian switch-over for old dates.
  cal->setGregorianChange(-1e300, status);
  return cal;
}

}  // namespace

DateComponents Date::components(const TimeZone& zone) const {
  DateComponents c;
  auto cal = calendarIn(zone);
  if (!cal) return c;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(seconds_ * 1000.0, status);
  // ICU calls do nothing once status holds a failure, so one check at the end covers them all. ICU
  // counts months from 0, hence the + 1, and weekdays from 1 for Sunday.
  c.year = cal->get(UCAL_EXTENDED_YEAR, status);
  c.month = cal->get(UCAL_MONTH, status) + 1;
  c.day = cal->get(UCAL_DATE, status);
  c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
  c.minute = cal->get(UCAL_MINUTE, status);
  c.second = cal->get(UCAL_SECOND, status);
  c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
  if (U_FAILURE(status)) return DateComponents{};
  return c;
}

std::optional<Date> Date::fromComponents(int year, int month, int day, int hour, int minute, int second,
                                         const TimeZone& zone) {
  if (year < 1 || year > 9999) return std::nullopt;
  auto cal = calendarIn(zone);
  if (!cal) return std::nullopt;
  // A new calendar holds the current time; without clear() its milliseconds would leak into the
  // result.
  cal->clear();
  cal->set(year, month - 1, day, hour, minute, second);
  UErrorCode status = U_ZERO_ERROR;
  UDate ms = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return Date(ms / 1000.0);
}

}  // namespace base
