#pragma once

// An instant: seconds since 1970-01-01 00:00 UTC (fractions kept), and its
// Gregorian calendar fields in a given time zone.

#include <compare>
#include <optional>

namespace base {

class TimeZone;

struct DateComponents {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 1 = Sunday ... 7 = Saturday
};

class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

  constexpr double secondsSince1970() const { return seconds_; }
  constexpr Date addingSeconds(double seconds) const { return Date(seconds_ + seconds); }

  // Gregorian fields of the instant as read on a wall clock in `zone`.
  DateComponents components(const TimeZone& zone) const;
  // The instant a wall clock in `zone` shows the given fields (second 0 ..59).
  // Out-of-range fields roll over (month 13 is January of the next year), as
  // calendars do; nothing for a year outside 1..9999.
  static std::optional<Date> fromComponents(int year, int month, int day, int hour, int minute, int second,
                                            const TimeZone& zone);

  constexpr auto operator<=>(const Date&) const = default;

 private:
  double seconds_ = 0;
};

}  // namespace base
