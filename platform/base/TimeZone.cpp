/*
 * Wraps ICU zones as values that share one immutable ICU object, and keeps a process-wide device
 * zone. The override set by setDevice() and read by device() lives in a singleton and is touched
 * only under its mutex. Without an override, device() answers the host's zone, detected once and
 * kept for the rest of the process.
 */
#include "platform/base/TimeZone.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <mutex>

#include "platform/base/Date.h"
#include "platform/base/Singleton.h"

namespace base {

namespace {

struct DeviceZone {
  std::mutex mutex;
  std::optional<TimeZone> override;
};

DeviceZone& deviceZone() {
  static Singleton<DeviceZone> zone;
  return *zone;
}

std::string idOf(const icu::TimeZone& zone) {
  icu::UnicodeString id;
  zone.getID(id);
  std::string out;
  id.toUTF8String(out);
  return out;
}

}  // namespace

TimeZone::TimeZone(std::string id, std::shared_ptr<const icu::TimeZone> zone)
    : id_(std::move(id)), zone_(std::move(zone)) {}

std::optional<TimeZone> TimeZone::byId(std::string_view id) {
  if (id.empty()) return std::nullopt;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())))));
  // ICU answers an unrecognized id with its "unknown" zone, not null, so both are checked.
  if (!zone || *zone == icu::TimeZone::getUnknown()) return std::nullopt;
  // The id is read back from ICU, as operator== compares ids, and before the pointer is moved
  // away.
  std::string name = idOf(*zone);
  return TimeZone(std::move(name), std::shared_ptr<const icu::TimeZone>(std::move(zone)));
}

TimeZone TimeZone::utc() {
  static const TimeZone zone = *byId("UTC");
  return zone;
}

TimeZone TimeZone::device() {
  std::lock_guard lock(deviceZone().mutex);
  if (deviceZone().override) return *deviceZone().override;
  static const TimeZone host = [] {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    // A host zone that ICU cannot determine falls back to UTC.
    if (!zone || *zone == icu::TimeZone::getUnknown()) return *byId("UTC");
    std::string name = idOf(*zone);
    return TimeZone(std::move(name), std::shared_ptr<const icu::TimeZone>(std::move(zone)));
  }();
  return host;
}

void TimeZone::setDevice(const TimeZone& zone) {
  std::lock_guard lock(deviceZone().mutex);
  deviceZone().override = zone;
}

void TimeZone::resetDevice() {
  std::lock_guard lock(deviceZone().mutex);
  deviceZone().override.reset();
}

int TimeZone::offsetSeconds(const Date& date) const {
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // ICU takes milliseconds, and `false` marks the instant as UTC, not local time. Raw -18000000
  // with daylight saving 3600000 gives -14400 seconds.
  zone_->getOffset(date.secondsSince1970() * 1000.0, false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 1000;
}

}  // namespace base
