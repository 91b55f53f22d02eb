#pragma once

// Time zones by IANA id (ICU), and the device's zone.
//
// The device's zone is the host's (TZ or /etc/localtime) unless a zone has been
// set with setDevice(); tests set one so that day boundaries do not depend on
// the machine running them.

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace base {

class Date;

class TimeZone {
 public:
  // Nothing for an id ICU does not know.
  static std::optional<TimeZone> byId(std::string_view id);
  static TimeZone utc();
  static TimeZone device();
  static void setDevice(const TimeZone& zone);
  // Back to the host's zone.
  static void resetDevice();

  const std::string& id() const { return id_; }
  // Offset from UTC at the instant, daylight saving included, in seconds.
  int offsetSeconds(const Date& date) const;

  const icu::TimeZone& icuZone() const { return *zone_; }

  bool operator==(const TimeZone& o) const { return id_ == o.id_; }

 private:
  TimeZone(std::string id, std::shared_ptr<const icu::TimeZone> zone);

  std::string id_;
  std::shared_ptr<const icu::TimeZone> zone_;
};

}  // namespace base
