#include "platform/base/UsageReport.h"

#include <deque>
#include <mutex>

namespace base {

namespace {

std::mutex gMutex;
std::deque<UsageReport::Report> gReports;

void keep(UsageReport::Report report) {
  std::lock_guard lock(gMutex);
  if (gReports.size() >= UsageReport::kKeptReports) gReports.pop_front();
  gReports.push_back(std::move(report));
}

}  // namespace

void UsageReport::start(const std::string& appKey, int reportPolicy, const std::string& channel) {
  keep({Kind::Start, appKey, Dictionary::make({{"policy", reportPolicy}, {"channel", channel}}), {}});
}

void UsageReport::updateOnlineConfig() { keep({Kind::UpdateOnlineConfig, {}, nullptr, {}}); }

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
  std::lock_guard lock(gMutex);
  return {gReports.begin(), gReports.end()};
}

void UsageReport::clear() {
  std::lock_guard lock(gMutex);
  gReports.clear();
}

}  // namespace base
