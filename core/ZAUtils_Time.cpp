/*
 * Keeps a server-corrected clock and turns instants into day starts, week lists and relative
 * labels. setRealTime stores the gap between server and device, and getCurrentTime adds it to each
 * reading, while getCurrentDate stays on the plain device clock. The label functions pass an
 * instant through ageOf, which gives both elapsed seconds and calendar days, and then test
 * thresholds from newest to oldest to pick a pattern. Texts are written through a per-thread cache
 * of formatters. Non-finite instants are turned into "" by the label functions before any
 * arithmetic.
 */
#include "core/ZAUtils_Time.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/base/Clock.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/TimeZone.h"

namespace {

// Seconds to add to the device clock, 0 until setRealTime runs; atomic, so that a reading on one
// thread can meet a change on another.
std::atomic<double> gServerOffset{0.0};

// Lists label every visible cell; making an ICU formatter per label is the
// expensive part, so each thread keeps the ones it has made.
const base::DateFormatter& formatterFor(std::string_view pattern) {
  // One cache per thread needs no lock. Entries are never erased here, so a returned reference
  // stays valid as long as its thread.
  thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<base::DateFormatter>,
                        std::less<>>
      cache;
  base::TimeZone zone = base::TimeZone::device();
  // The zone id is part of the key: once the device's zone changes, a formatter made for the old
  // zone is no longer picked.
  auto key = std::make_pair(std::string(pattern), zone.id());
  auto it = cache.find(key);
  if (it == cache.end()) {
    it = cache.emplace(key, std::make_unique<base::DateFormatter>(pattern, zone)).first;
  }
  return *it->second;
}

std::string write(double seconds, std::string_view pattern) {
  return formatterFor(pattern).format(base::Date(seconds));
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long civilDayNumber(long long y, unsigned m, unsigned d) {
  // January and February count to the year before, which puts the leap day at the end of the
  // counted year. 2000-03-01 gives era 5, yoe 0 and doy 0, hence 5 * 146097 - 719468 = 11017.
  y -= m <= 2;
  // Integer division truncates toward zero, so negative years are lowered by 399 first to round
  // down: year -1 gives era -1, not 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // For m above 2 the -3 is converted to unsigned and the sum wraps round to m - 3, so March is
  // month 0 and February month 11.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

long long localDayNumber(double seconds, const base::TimeZone& zone) {
  auto c = base::Date(seconds).components(zone);
  // A month below 1 is taken as no date and counts as day 0 instead of entering the formula.
  if (c.month < 1) return 0;
  return civilDayNumber(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
}

// How an instant relates to now, on the device's wall clock.
struct Age {
  double seconds = 0;     // now - t, truncated toward zero
  long long daysAgo = 0;  // calendar days between t's date and today's date
};

Age ageOf(double t) {
  double now = ZAUtils_Time::getCurrentTime();
  base::TimeZone zone = base::TimeZone::device();
  // Both day numbers use the same zone, so the difference counts midnights passed: from 23:59 to
  // 00:01 is one day. Truncation gives an instant half a second ahead the age 0, so it does not
  // count as future.
  return Age{std::trunc(now - t), localDayNumber(now, zone) - localDayNumber(t, zone)};
}

std::string printfInt(const char* pattern, double value) {
  char buf[32];
  // The cast drops the fraction: 119 seconds divided by 60 reads as 1. The pattern must hold
  // exactly one %d.
  std::snprintf(buf, sizeof buf, pattern, static_cast<int>(value));
  return buf;
}

// Chat and list labels share one rule and differ only in the oldest form.
std::string dayLabel(double t, std::string_view olderPattern) {
  if (!std::isfinite(t)) return "";
  Age age = ageOf(t);
  // An instant in the future gets the bare time of day, even when it falls on another date.
  if (age.seconds < 0 || age.daysAgo <= 0) return write(t, "HH:mm");
  if (age.daysAgo == 1) return write(t, "昨天 HH:mm");
  if (age.daysAgo == 2) return write(t, "前天 HH:mm");
  return write(t, olderPattern);
}

}  // namespace

// With the server at 1000 and the device at 940 the offset is 60; when the device reads 950,
// getCurrentTime answers 1010.
void ZAUtils_Time::setRealTime(double serverTime) { gServerOffset = serverTime - base::Clock::wallSeconds(); }

double ZAUtils_Time::getCurrentTime() { return base::Clock::wallSeconds() + gServerOffset.load(); }

base::Date ZAUtils_Time::getCurrentDate() { return base::Date(base::Clock::wallSeconds()); }

base::Date ZAUtils_Time::getNSDataBySecondsFrom1970(double seconds) { return base::Date(seconds); }

base::Date ZAUtils_Time::getNSDataBySecondsFrom1970WithGTM(double seconds, int hours) {
  // Shifts the instant itself, 8 hours adding 28800 seconds; the result carries no zone.
  return base::Date(seconds + hours * 3600.0);
}

std::optional<base::Date> ZAUtils_Time::getDateByString(std::string_view text) {
  return formatterFor("yyyy-MM-dd HH:mm:ss").parse(text);
}

double ZAUtils_Time::getTodayStartTime() { return getDayStartTimeByDate(base::Date(getCurrentTime())); }

// An instant 500.25 seconds after midnight loses 500 and comes out 0.25 after it. A non-finite
// date, or one whose midnight cannot be built, comes back unchanged.
double ZAUtils_Time::getDayStartTimeByDate(const base::Date& date) {
  double seconds = date.secondsSince1970();
  if (!std::isfinite(seconds)) return seconds;
  base::TimeZone zone = base::TimeZone::device();
  auto c = date.components(zone);
  auto midnight = base::Date::fromComponents(c.year, c.month, c.day, 0, 0, 0, zone);
  if (!midnight) return seconds;
  // Whole seconds since midnight come off; the fraction of the instant stays.
  return seconds - std::floor(seconds - midnight->secondsSince1970());
}

std::int64_t ZAUtils_Time::getSystemUptime() {
  std::ifstream stat("/proc/stat");
  std::string line;
  long long bootTime = 0;
  while (std::getline(stat, line)) {
    if (line.rfind("btime ", 0) == 0) {
      std::istringstream in(line.substr(6));
      in >> bootTime;
      break;
    }
  }
  // Still 0 when the file could not be opened or has no "btime" line.
  if (bootTime <= 0) return -1;
  return static_cast<std::int64_t>(std::floor(getCurrentTime())) - bootTime;
}

std::vector<base::Date> ZAUtils_Time::daysInCurrrentWeek() {
  base::TimeZone zone = base::TimeZone::device();
  base::Date now = getCurrentDate();
  auto c = now.components(zone);
  // Monday (2) becomes 0 and Sunday (1) becomes 6, so Sunday closes the week.
  int sinceMonday = (c.weekday + 5) % 7;  // weekday 1 is Sunday
  std::vector<base::Date> days;
  // The day passed on can be below 1 or past the month's end, so this relies on fromComponents
  // carrying it into the neighbouring month. Where it answers nothing, now fills the slot and the
  // list keeps seven entries.
  for (int i = 0; i < 7; ++i) {
    auto day = base::Date::fromComponents(c.year, c.month, c.day - sinceMonday + i, c.hour, c.minute,
                                          c.second, zone);
    double fraction = now.secondsSince1970() - std::floor(now.secondsSince1970());
    days.push_back(day ? day->addingSeconds(fraction) : now);
  }
  return days;
}

std::optional<std::string> ZAUtils_Time::getDateStringByFormat(std::string_view name) {
  if (name == "ymd") return write(getTodayStartTime(), "yyyy-MM-dd");
  if (name == "ymdhis") return write(getCurrentTime(), "yyyy-MM-dd HH:mm:ss");
  return std::nullopt;
}

std::string ZAUtils_Time::getStringByFormat(std::string_view name, const base::Date& date) {
  if (name == "ymd") return write(date.secondsSince1970(), "yyyy-MM-dd");
  if (name == "ymdhis") return write(date.secondsSince1970(), "yyyy-MM-dd HH:mm:ss");
  return "";
}

std::string ZAUtils_Time::convert2ChatTime(double time) { return dayLabel(time, "MM月dd日 HH:mm"); }

std::string ZAUtils_Time::convert2ShortTime(double time) { return dayLabel(time, "MM月dd日"); }

std::string ZAUtils_Time::convert2MsgTime(double time) {
  if (!std::isfinite(time)) return "";
  Age age = ageOf(time);
  if (age.seconds < 0) return write(time, "yyyy年MM月dd日 HH时mm分");
  if (age.seconds <= 60) return "刚刚";
  // Tested before the calendar day, so 23:50 seen at 00:10 still reads as 20 minutes. An age of 61
  // gives 1, and 3600 gives 60.
  if (age.seconds <= 3600) return printfInt("%d分钟前", age.seconds / 60);
  // Hours are for today only: something two hours old from before midnight gets its date.
  if (age.daysAgo <= 0) return printfInt("%d小时前", age.seconds / 3600);
  return write(time, "MM月dd日");
}

std::string ZAUtils_Time::convert2VisitorTime(double time) {
  if (!std::isfinite(time)) return "";
  Age age = ageOf(time);
  base::TimeZone zone = base::TimeZone::device();
  // The last pattern has no year, so another year is caught first: at 00:05 on 1 January an
  // instant ten minutes old is written as a full date.
  if (age.seconds < 0 || getCurrentDate().components(zone).year != base::Date(time).components(zone).year) {
    return write(time, "yyyy-MM-dd");
  }
  if (age.seconds <= 60) return "刚刚";
  if (age.seconds <= 3600) return printfInt("%d分钟前", age.seconds / 60);
  if (age.daysAgo <= 0) return write(time, "今天HH:mm");
  if (age.daysAgo == 1) return write(time, "昨天HH:mm");
  if (age.daysAgo == 2) return write(time, "前天HH:mm");
  return write(time, "MM-dd");
}
