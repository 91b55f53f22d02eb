/*
 * Wraps one ICU formatter that writes and reads dates by a fixed pattern. The constructor stores
 * it only after the setup steps have succeeded, so a null format_ marks a formatter that cannot be
 * used. Writing and reading share it under one mutex.
 */
#include "platform/base/DateFormatter.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

namespace base {

namespace {

icu::UnicodeString toIcu(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

DateFormatter::DateFormatter(std::string_view pattern, const TimeZone& zone, std::string_view locale)
    : pattern_(pattern) {
  UErrorCode status = U_ZERO_ERROR;
  // "@numbers=latn" keeps digits ASCII whatever the locale's default numbering.
  icu::Locale loc(std::string(locale).append("@numbers=latn").c_str());
  auto format = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), loc, status);
  if (U_FAILURE(status)) return;
  format->setTimeZone(zone.icuZone());
  auto* cal = dynamic_cast<icu::GregorianCalendar*>(format->getCalendar()->clone());
  if (cal) {
    // ICU switches from Julian to Gregorian rules in 1582 by default; this moves the switch back
    // before any usable date.
    cal->setGregorianChange(-1e300, status);
    cal->setTimeZone(zone.icuZone());
    format->adoptCalendar(cal);
  }
  // Leniency is kept in the calendar, so this must follow adoptCalendar. Month 13 is then refused,
  // not rolled over.
  format->setLenient(false);
  if (U_FAILURE(status)) return;
  format_ = std::move(format);
}

DateFormatter::~DateFormatter() = default;

std::string DateFormatter::format(const Date& date) const {
  if (!format_) return {};
  icu::UnicodeString out;
  {
    std::lock_guard lock(mutex_);
    format_->format(date.secondsSince1970() * 1000.0, out);
  }
  std::string text;
  out.toUTF8String(text);
  return text;
}

std::optional<Date> DateFormatter::parse(std::string_view text) const {
  if (!format_ || text.empty()) return std::nullopt;
  icu::UnicodeString input = toIcu(text);
  icu::ParsePosition pos(0);
  UDate ms = 0;
  {
    std::lock_guard lock(mutex_);
    ms = format_->parse(input, pos);
  }
  // ICU positions count UTF-16 units, hence the comparison with input: "05月01日" is 6 units but 10
  // bytes of UTF-8.
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
  return Date(ms / 1000.0);
}

}  // namespace base
