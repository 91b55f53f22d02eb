// The stopwatch on the manual clock and what it tells the usage-report kit.

#include <gtest/gtest.h>

#include "core/ZVRunTimerhelper.h"
#include "platform/base/UsageReport.h"
#include "support/ScopedManualClock.h"

namespace {

class ZVRunTimerhelperTest : public ::testing::Test {
 protected:
  // The reports are shared by the whole process, so entries from an earlier test would otherwise
  // show up in kitLog().
  void SetUp() override { base::UsageReport::clear(); }

  static std::string duringOf(const ZVRunTimerhelper& h, const std::string& name) {
    return h.timerList()->get(name).dictionaryValue()->get("duringtime").stringValue();
  }
  // Flattens each report to one line, such as "begin timingTrack load", so that order, name and
  // label are compared together.
  static std::vector<std::string> kitLog() {
    std::vector<std::string> out;
    for (const auto& r : base::UsageReport::reports()) {
      const char* kind = r.kind == base::UsageReport::Kind::BeginTimed ? "begin" : "end";
      out.push_back(std::string(kind) + " " + r.name + " " + r.label);
    }
    return out;
  }

  // Time moves only through advance(), which is why the durations can be compared as exact
  // strings.
  testing_support::ScopedManualClock clock_;
};

TEST_F(ZVRunTimerhelperTest, SpansAreMeasuredOnTheClockAndReported) {
  auto h = ZVRunTimerhelper::runtimerheplerwithStart("load", true);
  EXPECT_EQ(h->markline(), "+[ZVRunTimerhelper runtimerheplerwithStart:bOpen:][46]");
  clock_->advance(1.5);
  // Ends "load" at 1.5 seconds and starts "draw" at the same instant, so no time falls between the
  // two spans.
  h->endAndContinueTimestamp("draw");
  // Were this call to start a span, the list would hold a third entry or "draw" would lose its
  // start time.
  h->startTimestamp("ignored while running");
  clock_->advance(0.25);
  h->endTimestamp();
  h->endTimestamp();  // nothing is running

  EXPECT_EQ(duringOf(*h, "load"), "1.500000");
  EXPECT_EQ(duringOf(*h, "draw"), "0.250000");
  EXPECT_EQ(h->timerList()->count(), 2u);
  EXPECT_DOUBLE_EQ(h->total(), 1.75);
  EXPECT_EQ(kitLog(), (std::vector<std::string>{"begin timingTrack load", "end timingTrack load",
                                                "begin timingTrack draw", "end timingTrack draw"}));
  EXPECT_EQ(h->description().rfind("timehelper:[", 0), 0u);
  EXPECT_NE(h->description().find("1.500000"), std::string::npos);
}

// With the flag false the start is not taken up either: no span runs, and neither the list nor the
// usage reports get an entry.
TEST_F(ZVRunTimerhelperTest, AClosedHelperMeasuresNothing) {
  auto h = ZVRunTimerhelper::runtimerheplerwithStart("load", false);
  clock_->advance(2);
  h->endTimestamp();
  EXPECT_FALSE(h->isComputing());
  EXPECT_EQ(h->timerList()->count(), 0u);
  EXPECT_TRUE(base::UsageReport::reports().empty());
}

TEST_F(ZVRunTimerhelperTest, GoingAwayEndsTheRunningSpanOnceSomethingWasMeasured) {
  {
    auto h = ZVRunTimerhelper::runtimerheplerwithStart("a", true);
    clock_->advance(0.5);
    h->endAndContinueTimestamp("b");
    clock_->advance(0.5);
  }
  // "a" had already been measured when the helper left its scope, so its destruction closes "b"
  // too.
  EXPECT_EQ(kitLog().back(), "end timingTrack b");

  base::UsageReport::clear();
  {
    // Nothing measured yet: the running span is left as it is.
    auto h = ZVRunTimerhelper::runtimerheplerwithStart("c", true);
  }
  // Only the begin is reported here, because "c" was the first span and the list was still empty.
  EXPECT_EQ(kitLog(), std::vector<std::string>{"begin timingTrack c"});
}

}  // namespace
