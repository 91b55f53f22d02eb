#pragma once

// The client's clock and its date texts.
//
// "Now" is read through base::Clock (so tests move it by hand), and every day
// boundary and every written date use the device's time zone: "today" in a label
// is the calendar day the user sees on the clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Date.h"

class ZAUtils_Time {
 public:
  // The server's time in seconds since 1970; later readings of getCurrentTime
  // follow it.
  static void setRealTime(double serverTime);
  // Device clock plus the server offset, seconds since 1970.
  static double getCurrentTime();
  // Device clock, without the offset.
  static base::Date getCurrentDate();

  static base::Date getNSDataBySecondsFrom1970(double seconds);
  static base::Date getNSDataBySecondsFrom1970WithGTM(double seconds, int hours);

  // "yyyy-MM-dd HH:mm:ss" in the device's zone; nothing for other text.
  static std::optional<base::Date> getDateByString(std::string_view text);

  // Start of the current day in the device's zone (fraction of a second of now kept).
  static double getTodayStartTime();
  static double getDayStartTimeByDate(const base::Date& date);

  // Seconds since the system started, -1 when the boot time cannot be read.
  static std::int64_t getSystemUptime();
  // Monday to Sunday of the current week, each at the current time of day.
  static std::vector<base::Date> daysInCurrrentWeek();

  // "ymd": start of today as "yyyy-MM-dd"; "ymdhis": now as "yyyy-MM-dd HH:mm:ss";
  // nothing for other names.
  static std::optional<std::string> getDateStringByFormat(std::string_view name);
  // The date as "ymd" or "ymdhis" say; "" for other names.
  static std::string getStringByFormat(std::string_view name, const base::Date& date);

  // Labels of an instant (seconds since 1970) for chats, lists, messages and visitors.
  static std::string convert2ChatTime(double time);
  static std::string convert2ShortTime(double time);
  static std::string convert2MsgTime(double time);
  static std::string convert2VisitorTime(double time);
};
