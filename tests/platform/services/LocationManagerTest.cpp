/*
 * Runs location managers against the one shared LocationCenter, which passes reports from its
 * current source to the managers that are updating. A scripted source delivers inside the fix() or
 * fail() call, so those tests check results at once. Answers given in response to a start arrive
 * on the main run loop, so those tests have to turn it first. The source is process-wide state:
 * each test installs its own and leaves the center with NoLocationSource when it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/services/LocationManager.h"
#include "platform/services/LocationSupport.h"
#include "support/TempDir.h"

using services::AuthorizationStatus;
using services::Coordinate;
using services::Location;
using services::LocationCenter;
using services::LocationManager;

namespace {

// Keeps reports in arrival order. Both vectors grow in the same callback, so previous[i] is the
// earlier location that was passed along with fixes[i].
struct Listener : services::LocationManagerDelegate {
  std::vector<Location> fixes;
  std::vector<std::optional<Location>> previous;
  std::vector<long long> failures;
  std::function<void()> onFix;
  void locationManagerDidUpdate(LocationManager&, const Location& l,
                                const std::optional<Location>& p) override {
    fixes.push_back(l);
    previous.push_back(p);
    // Runs after the fix is recorded. The check is needed because calling an empty std::function
    // throws.
    if (onFix) onFix();
  }
  void locationManagerDidFail(LocationManager&, const base::Error& e) override { failures.push_back(e.code); }
};

}  // namespace

TEST(LocationManagerTest, FixesReachEveryUpdatingManagerWhileTheSourceRuns) {
  testing_support::ScriptedLocation source;
  auto a = std::make_shared<Listener>(), b = std::make_shared<Listener>();
  LocationManager first, second;
  first.setDelegate(a);
  second.setDelegate(b);
  // Only the second manager is made coarser. The first keeps its default, which the check against
  // kAccuracyBest below relies on.
  second.setDesiredAccuracy(LocationManager::kAccuracyKilometer);

  second.startUpdatingLocation();
  EXPECT_EQ(source->starts, 1);
  EXPECT_EQ(source->accuracy, LocationManager::kAccuracyKilometer);
  first.startUpdatingLocation();  // finer: the running source is told
  // The count stays at 1 while the accuracy changes, so the finer request went through
  // setDesiredAccuracy and not through another start.
  EXPECT_EQ(source->starts, 1);
  EXPECT_EQ(source->accuracy, LocationManager::kAccuracyBest);

  source->fix(39.9087654321, 116.397);
  source->fix(39.91, 116.40);
  ASSERT_EQ(a->fixes.size(), 2u);
  // Compared exactly, so rounding the coordinate anywhere on the way to the delegate would fail
  // here.
  EXPECT_EQ(a->fixes[0].coordinate.latitude, 39.9087654321);
  // The first fix has no predecessor; the second is handed the first one.
  EXPECT_FALSE(a->previous[0]);
  EXPECT_EQ(a->previous[1]->coordinate.latitude, 39.9087654321);
  EXPECT_EQ(b->fixes.size(), 2u);
  EXPECT_EQ(first.location()->coordinate.longitude, 116.40);

  first.stopUpdatingLocation();
  source->fix(1, 2);
  EXPECT_EQ(a->fixes.size(), 2u);
  EXPECT_EQ(b->fixes.size(), 3u);
  // The source runs as long as one manager is updating, so it stops with the second manager and
  // not with the first.
  EXPECT_TRUE(source->running);
  second.stopUpdatingLocation();
  EXPECT_FALSE(source->running);
  EXPECT_EQ(source->stops, 1);
  second.stopUpdatingLocation();  // harmless
  EXPECT_EQ(source->stops, 1);
}

TEST(LocationManagerTest, LateJoinersHearTheLastFixAndGoneOwnersNothing) {
  // Declared before the managers and so destroyed after them: they are gone by the time its
  // destructor replaces the source.
  testing_support::ScriptedLocation source;
  auto early = std::make_shared<Listener>();
  LocationManager running;
  running.setDelegate(early);
  running.startUpdatingLocation();
  source->fix(31.2, 121.5);

  auto late = std::make_shared<Listener>();
  LocationManager joining;
  joining.setDelegate(late);
  joining.startUpdatingLocation();
  EXPECT_TRUE(late->fixes.empty());  // on the next turn, as every report
  base::RunLoop::main().runUntil([&] { return !late->fixes.empty(); }, 10);
  ASSERT_EQ(late->fixes.size(), 1u);
  EXPECT_EQ(late->fixes[0].coordinate.latitude, 31.2);

  // A delegate that ends another manager inside its report does not break delivery,
  // and an owner that went away hears nothing.
  auto gone = std::make_shared<LocationManager>();
  gone->setDelegate(std::make_shared<Listener>());  // nobody else holds it
  gone->startUpdatingLocation();
  // Captures by reference so that the test's own pointer is released. A copy in the lambda would
  // keep the manager alive through the delivery.
  early->onFix = [&] { gone.reset(); };
  source->fix(31.3, 121.6);
  EXPECT_FALSE(gone);
  // One replayed fix plus this one: destroying a manager in the middle of the delivery did not
  // cost the other its report.
  EXPECT_EQ(late->fixes.size(), 2u);
}

TEST(LocationManagerTest, FailuresAndRefusalReachTheDelegateAndUpdatesGoOn) {
  testing_support::ScriptedLocation source;
  auto l = std::make_shared<Listener>();
  LocationManager m;
  m.setDelegate(l);
  m.startUpdatingLocation();
  source->fail();
  source->fix(1, 1);
  // The braces build a list holding one code; parentheses would build a vector of that many zeros.
  // Comparing whole vectors also checks that nothing else failed.
  EXPECT_EQ(l->failures, std::vector<long long>{LocationManager::kLocationUnknown});
  EXPECT_EQ(l->fixes.size(), 1u);
  EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Authorized);
  // The scripted source reports failures only while it is running, so the refusal arriving also
  // shows that the earlier failure did not stop it. The status changes before the failure is sent.
  source->refuse();
  EXPECT_EQ(l->failures.back(), LocationManager::kDenied);
  EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Denied);
}

TEST(LocationManagerTest, WithoutASourceServicesAreOffAndAccessIsDenied) {
  LocationCenter::shared().setSource(std::make_unique<services::NoLocationSource>());
  EXPECT_FALSE(LocationManager::locationServicesEnabled());
  EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Denied);
  auto l = std::make_shared<Listener>();
  LocationManager m;
  m.setDelegate(l);
  m.startUpdatingLocation();
  // A refused start is answered through the run loop, not from inside startUpdatingLocation().
  base::RunLoop::main().runUntil([&] { return !l->failures.empty(); }, 10);
  EXPECT_EQ(l->failures, std::vector<long long>{LocationManager::kDenied});
  EXPECT_TRUE(l->fixes.empty());
}

TEST(LocationManagerTest, AFixedPositionAnswersEachStart) {
  LocationCenter::shared().setFixedPosition({39.9, 116.4});
  EXPECT_TRUE(LocationManager::locationServicesEnabled());
  auto l = std::make_shared<Listener>();
  LocationManager m;
  m.setDelegate(l);
  // Stopping between the rounds makes the second start a new request, which must get its own
  // answer although the position is unchanged.
  for (int round = 1; round <= 2; ++round) {
    m.startUpdatingLocation();
    base::RunLoop::main().runUntil([&] { return static_cast<int>(l->fixes.size()) == round; }, 10);
    m.stopUpdatingLocation();
  }
  ASSERT_EQ(l->fixes.size(), 2u);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(l->fixes[1].coordinate, (Coordinate{39.9, 116.4}));
  EXPECT_GE(l->fixes[1].horizontalAccuracy, 0);
  // Stopped before its answer: nothing comes.
  m.startUpdatingLocation();
  m.stopUpdatingLocation();
  // Gives an answer still waiting in the queue its chance to arrive; without this turn the count
  // would be 2 either way.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(l->fixes.size(), 2u);
  LocationCenter::shared().setSource(std::make_unique<services::NoLocationSource>());
}

TEST(LocationManagerTest, ThePreferenceGivesAFixedPositionWhenTheSystemHasNoGeoClue) {
  testing_support::TempDir home;
  base::Paths::setDataDirOverride(home.path());
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (home.path() / "no-bus").string()).c_str(), 1);
  // The bus address set above names a socket path that the test never creates, so no system bus
  // can be reached and the preference decides.
  ASSERT_TRUE(base::Preferences::standard().set("location_fixed_position", "22.54, 114.06"));
  LocationCenter::shared().setSource(nullptr);  // chosen again on next use
  EXPECT_TRUE(LocationManager::locationServicesEnabled());
  auto l = std::make_shared<Listener>();
  LocationManager m;
  m.setDelegate(l);
  m.startUpdatingLocation();
  base::RunLoop::main().runUntil([&] { return !l->fixes.empty(); }, 10);
  ASSERT_EQ(l->fixes.size(), 1u);
  EXPECT_EQ(l->fixes[0].coordinate, (Coordinate{22.54, 114.06}));
  m.stopUpdatingLocation();

  ASSERT_TRUE(base::Preferences::standard().set("location_fixed_position", "north"));
  // The source picked earlier would go on answering with the old position, so it is dropped again
  // before the unparsable text is tried.
  LocationCenter::shared().setSource(nullptr);
  EXPECT_FALSE(LocationManager::locationServicesEnabled());
  ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  base::Paths::setDataDirOverride({});
  LocationCenter::shared().setSource(std::make_unique<services::NoLocationSource>());
}

TEST(LocationManagerTest, CoordinatesParseOnlyWithinTheGlobe) {
  struct Case {
    const char* text;
    std::optional<Coordinate> parsed;
  };
  // The limits themselves are accepted (90 and 180) and values just past them are not (90.1 and
  // -180.5). The "nan" row matters because every ordering comparison with NaN is false, so a test
  // for "too small or too large" alone would let it through.
  const Case cases[] = {{"39.9,116.4", Coordinate{39.9, 116.4}},
                        {" -33.9 , -0.1 ", Coordinate{-33.9, -0.1}},
                        {"+90,180", Coordinate{90, 180}},
                        {"0,0", Coordinate{0, 0}},
                        {"90.1,0", std::nullopt},
                        {"0,-180.5", std::nullopt},
                        {"39.9", std::nullopt},
                        {"a,b", std::nullopt},
                        {"1,2,3", std::nullopt},
                        {"nan,1", std::nullopt},
                        {"", std::nullopt}};
  // Printing the text names the failing row, which the shared line number would not.
  for (const auto& c : cases) EXPECT_EQ(Coordinate::parse(c.text), c.parsed) << c.text;
}
