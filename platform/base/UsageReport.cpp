/*
 * Turns each reporting call into a record and appends it to a single bounded queue. Every
 * reporting method goes through keep(), and the queue is touched only under its mutex, by keep(),
 * reports() and clear().
 */
#include "platform/base/UsageReport.h"

#include <deque>
#include <mutex>

#include "platform/base/Singleton.h"

namespace base {

namespace {

struct Kept {
  std::mutex mutex;
  std::deque<UsageReport::Report> reports;
};

Kept& kept() {
  static Singleton<Kept> k;
  return *k;
}

void keep(UsageReport::Report report) {
  auto& k = kept();
  std::lock_guard lock(k.mutex);
  // Making room before the append holds the queue at the bound: with 1000 kept, the oldest goes
  // and the new one makes 1000 again.
  if (k.reports.size() >= UsageReport::kKeptReports) k.reports.pop_front();
  k.reports.push_back(std::move(report));
}

}  // namespace

void UsageReport::start(const std::string& appKey, int reportPolicy, const std::string& channel) {
  keep({Kind::Start, appKey, Dictionary::make({{"policy", reportPolicy}, {"channel", channel}}), {}});
}

void UsageReport::updateOnlineConfig() { keep({Kind::UpdateOnlineConfig, {}, nullptr, {}}); }

// Null attributes are stored as an empty dictionary, whereas timed events store null.
void UsageReport::event(const std::string& name, const DictionaryRef& attributes) {
  // The caller may go on changing its dictionary; the report keeps what was sent.
  auto copy = attributes ? Value(attributes).deepCopy(false).dictionaryValue() : Dictionary::make();
  keep({Kind::Event, name, copy, {}});
}

void UsageReport::beginTimed(const std::string& name, const std::string& label) {
  keep({Kind::BeginTimed, name, nullptr, label});
}

void UsageReport::endTimed(const std::string& name, const std::string& label) {
  keep({Kind::EndTimed, name, nullptr, label});
}

std::vector<UsageReport::Report> UsageReport::reports() {
  auto& k = kept();
  std::lock_guard lock(k.mutex);
  // The vector is built before the lock is released, oldest report first.
  return {k.reports.begin(), k.reports.end()};
}

void UsageReport::clear() {
  auto& k = kept();
  std::lock_guard lock(k.mutex);
  k.reports.clear();
}

}  // namespace base
