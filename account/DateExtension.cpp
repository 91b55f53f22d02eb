/*
 * Turns text into dates and compares a date with such text; the date first goes through a
 * format-and-parse round trip.
 */
#include "account/DateExtension.h"

#include "platform/base/DateFormatter.h"

namespace date_extension {

std::optional<base::Date> fromString(const std::string& text, const std::string& format) {
  return base::DateFormatter(format).parse(text);
}

base::Date toLocalDate(const base::Date& date) {
  base::DateFormatter formatter(kDefaultFormat);
  return formatter.parse(formatter.format(date)).value_or(date);
}

bool after(const base::Date& date, const std::string& text, const std::string& format) {
  auto other = fromString(text, format);
  // A date at 10:00:00.7 becomes 10:00:00, so it is not after "10:00:00" of that day.
  return other && toLocalDate(date) > *other;
}

bool before(const base::Date& date, const std::string& text, const std::string& format) {
  auto other = fromString(text, format);
  return other && toLocalDate(date) < *other;
}

}  // namespace date_extension
