#pragma once

// The usage-report kit: custom events with attributes and timed events with a
// label. There is no analytics service behind it; the kit keeps the most recent
// reports in memory so that tests (and a debugging session) can read them back.
// Safe from any thread.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace base {

class UsageReport {
 public:
  enum class Kind { Start, UpdateOnlineConfig, Event, BeginTimed, EndTimed };
  struct Report {
    Kind kind = Kind::Event;
    std::string name;          // the app key for Start
    DictionaryRef attributes;  // events: a copy taken when reported; Start: "policy", "channel"
    std::string label;         // timed events only
  };

  // At most this many reports are kept; older ones make room.
  static constexpr std::size_t kKeptReports = 1000;

  // Starting the kit with the client's app key, its report policy and channel, and
  // asking it for its online configuration, are kept as reports too.
  static void start(const std::string& appKey, int reportPolicy, const std::string& channel);
  static void updateOnlineConfig();
  static void event(const std::string& name, const DictionaryRef& attributes);
  static void beginTimed(const std::string& name, const std::string& label);
  static void endTimed(const std::string& name, const std::string& label);

  static std::vector<Report> reports();
  static void clear();
};

}  // namespace base
