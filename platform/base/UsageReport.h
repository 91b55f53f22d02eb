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
  enum class Kind { Event, BeginTimed, EndTimed };
  struct Report {
    Kind kind = Kind::Event;
    std::string name;
    DictionaryRef attributes;  // events only: a copy taken when reported
    std::string label;         // timed events only
  };

  // At most this many reports are kept; older ones make room.
  static constexpr std::size_t kKeptReports = 1000;

  static void event(const std::string& name, const DictionaryRef& attributes);
  static void beginTimed(const std::string& name, const std::string& label);
  static void endTimed(const std::string& name, const std::string& label);

  static std::vector<Report> reports();
  static void clear();
};

}  // namespace base
