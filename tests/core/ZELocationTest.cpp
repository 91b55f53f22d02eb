// The position fetcher's five-second windows on a scripted location source and the
// manual clock.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/ZELocation.h"
#include "platform/base/RunLoop.h"
#include "platform/services/LocationSupport.h"
#include "support/ClockSteps.h"
#include "support/ScopedManualClock.h"

namespace {

// Stores every callback for later checks. Positions are kept as the floats they arrive in, so the
// loss of precision stays visible.
struct Recorder : ZELocationDelegate {
  std::vector<std::pair<float, float>> fixes;
  std::vector<long long> failures;
  int disabled = 0;
  void didUpdate(ZELocation&, float lat, float lng) override { fixes.emplace_back(lat, lng); }
  void didFail(ZELocation&, const base::Error& e) override { failures.push_back(e.code); }
  void locationServiceDisabled() override { ++disabled; }
};

// Hears positions only, as an owner that answers nothing else.
struct PositionsOnly : ZELocationDelegate {
  int fixes = 0;
  void didUpdate(ZELocation&, float, float) override { ++fixes; }
};

// Members are destroyed in reverse order, so the fetcher goes before the scripted source and the
// clock it relies on. Keep that order when adding members.
class ZELocationTest : public ::testing::Test {
 protected:
  // Moves the manual clock only, so no test waits in real time.
  void advance(double seconds) { testing_support::stepFor(*clock_, seconds); }

  testing_support::ScopedManualClock clock_;
  testing_support::ScriptedLocation source_;
  std::shared_ptr<ZELocation> fetcher_ = std::make_shared<ZELocation>();
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(ZELocationTest, AWindowReportsEveryFixInSinglePrecisionAndEndsAfterFiveSeconds) {
  fetcher_->setDelegate(recorder_);
  fetcher_->refresh();
  EXPECT_TRUE(source_->running);
  source_->fix(39.9087654321, 116.397);
  source_->fix(39.91, 116.4);
  ASSERT_EQ(recorder_->fixes.size(), 2u);
  char printed[32];
  // Eight decimals show the rounding to single precision: 39.9087654321 comes out as 39.90876389.
  std::snprintf(printed, sizeof printed, "%.8f", static_cast<double>(recorder_->fixes[0].first));
  EXPECT_STREQ(printed, "39.90876389");
  EXPECT_EQ(recorder_->fixes[1].second, 116.4f);
  source_->fail();
  EXPECT_EQ(recorder_->failures, std::vector<long long>{0});
  // 4.9 seconds is just inside the window, and the next step to 5.1 is just past its end.
  advance(4.9);
  EXPECT_TRUE(source_->running);  // a failure does not end the window
  advance(0.2);
  EXPECT_FALSE(source_->running);
  EXPECT_EQ(source_->stops, 1);
}

TEST_F(ZELocationTest, ASecondRefreshMovesTheEndAndStopEndsAtOnce) {
  fetcher_->refresh();
  advance(3);
  // The new window runs from 3 to 8 seconds. The source is still on at 7.9, past the first
  // window's end at 5, and off at 8.1, with a single stop in total.
  fetcher_->refresh();
  advance(4.9);
  EXPECT_TRUE(source_->running);
  advance(0.2);
  EXPECT_FALSE(source_->running);
  EXPECT_EQ(source_->stops, 1);

  fetcher_->refresh();
  advance(1);
  fetcher_->stop();
  EXPECT_FALSE(source_->running);
  int stops = source_->stops;
  // Passes the point where the stopped window would have ended. The stop count must not rise
  // again.
  advance(6);
  EXPECT_EQ(source_->stops, stops);  // no late end of the window
}

TEST_F(ZELocationTest, ServicesOffStartNothingAndSayIt) {
  source_->enabled = false;
  fetcher_->setDelegate(recorder_);
  fetcher_->refresh();
  EXPECT_FALSE(source_->running);
  // The owner is told once and the source is never started.
  EXPECT_EQ(recorder_->disabled, 1);
  EXPECT_TRUE(recorder_->fixes.empty());
}

TEST_F(ZELocationTest, OwnersAreHeldWeaklyAndHearOnlyWhatTheyAnswer) {
  auto positions = std::make_shared<PositionsOnly>();
  fetcher_->setDelegate(positions);
  fetcher_->refresh();
  source_->fix(1, 2);
  // This owner has no failure callback of its own, so the failure must pass without effect.
  source_->fail();
  EXPECT_EQ(positions->fixes, 1);
  // An owner that went away without clearing the delegate hears nothing.
  positions.reset();
  source_->fix(3, 4);
  // A fetcher that goes away mid-window switches the source off.
  fetcher_.reset();
  EXPECT_FALSE(source_->running);
  // Runs past the window's end, so that a timer left over from the destroyed fetcher would show
  // itself.
  advance(6);
}

TEST_F(ZELocationTest, ReachedByNameWithADelegate) {
  auto named = ZENamedService::named("ZELocation");
  ASSERT_TRUE(std::dynamic_pointer_cast<ZELocation>(named));
  // The delegate argument is an empty reference, and the refresh starts all the same.
  named->perform("refreshWithDelegate", base::Value(base::ObjectRef()));
  EXPECT_TRUE(source_->running);
  named->perform("stop", {});
  EXPECT_FALSE(source_->running);
  // Drops the named services, so that the next test does not meet this instance.
  ZENamedService::purgeAll();
}

TEST(ZACLControllerTest, AcceptsOnlyFreshPositionsWithAnAccuracy) {
  testing_support::ScopedManualClock clock(1'000'000);
  testing_support::ScriptedLocation source;
  struct Gps : ZACLControllerDelegate {
    std::vector<bool> updates;
    // Keeps only whether a position came with the call, because a refused one is reported as an
    // empty optional.
    void gpsUpdate(const std::optional<services::Location>& l) override { updates.push_back(l.has_value()); }
  };
  auto gps = std::make_shared<Gps>();
  auto controller = ZACLController::sharedInstance();
  EXPECT_EQ(controller, ZACLController::sharedInstance());
  EXPECT_TRUE(source->running);  // it starts at once, without an end
  controller->setDelegate(gps);
  source->fix(10, 20);
  source->fix(11, 21, -1);                                                         // no accuracy
  // Stamped 3601 seconds before the manual clock's time. Its accuracy of 5 is fine, so age is the
  // only reason to refuse it.
  services::LocationCenter::shared().deliver({{12, 22}, 5, 0, 1'000'000 - 3601});  // too old
  EXPECT_EQ(gps->updates, (std::vector<bool>{true, false, false}));
  // Refused positions do not overwrite the last good one.
  EXPECT_EQ(controller->myCurrentLoc().coordinate, (services::Coordinate{10, 20}));
  ZACLController::purgeSharedInstance();
  // The shared slot and this local pointer both hold the controller. It goes away, and the source
  // stops, only once both are released.
  controller.reset();
  EXPECT_FALSE(source->running);
}

}  // namespace
