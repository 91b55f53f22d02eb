/*
 * Checks that the usage log stores a snapshot of each event's attributes, keeps timed begins and
 * ends in order, and drops the oldest reports past kKeptReports. The log is static and shared by
 * the whole process, so the test clears it first and last.
 */
#include <gtest/gtest.h>

#include "platform/base/UsageReport.h"

namespace {

TEST(UsageReport, KeepsWhatWasSentAndOnlyTheLatestReports) {
  base::UsageReport::clear();
  auto attributes = base::Dictionary::make({{"action", "a"}});
  base::UsageReport::event("eventCustom", attributes);
  attributes->set("action", "changed later");
  base::UsageReport::beginTimed("timingTrack", "load");
  base::UsageReport::endTimed("timingTrack", "load");
  auto reports = base::UsageReport::reports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].attributes->get("action").stringValue(), "a");
  EXPECT_EQ(reports[1].kind, base::UsageReport::Kind::BeginTimed);
  EXPECT_EQ(reports[2].label, "load");

  // Three reports are already stored, so kKeptReports more must push out exactly those three,
  // leaving e0 in front.
  for (std::size_t i = 0; i < base::UsageReport::kKeptReports; ++i)
    base::UsageReport::event("e" + std::to_string(i), nullptr);
  reports = base::UsageReport::reports();
  ASSERT_EQ(reports.size(), base::UsageReport::kKeptReports);
  EXPECT_EQ(reports.front().name, "e0");
  EXPECT_EQ(reports.back().name, "e" + std::to_string(base::UsageReport::kKeptReports - 1));
  base::UsageReport::clear();
  EXPECT_TRUE(base::UsageReport::reports().empty());
}

}  // namespace
