/*
 * Checks that reachability monitors refuse malformed targets, report the link as a number and
 * announce changes only while started. The tests drive the link through a status override rather
 * than a real network, so the results do not depend on the machine. The fixture object itself is
 * the notification observer, and the override is shared by the monitors, so both are cleared after
 * each test.
 */
#include <gtest/gtest.h>

#include "core/NetWorkReachable.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Reachability.h"

namespace {

class NetWorkReachableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The callback holds references to locals of the test body, which are gone by now, so it must
    // not stay registered.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::Reachability::setStatusOverride(std::nullopt);
  }
};

}  // namespace

TEST_F(NetWorkReachableTest, ConstructorsRefuseMalformedTargets) {
  EXPECT_TRUE(NetWorkReachable::reachableWithHostName("api.example.com"));
  EXPECT_TRUE(NetWorkReachable::reachableWithAddress("192.168.1.1"));
  EXPECT_TRUE(NetWorkReachable::reachableWithAddress("::1"));
  EXPECT_TRUE(NetWorkReachable::reachableDefault());
  for (const char* bad : {"", "bad host", "-x.com", "a/b"}) {
    EXPECT_FALSE(NetWorkReachable::reachableWithHostName(bad)) << bad;
  }
  // An address must be numeric and complete: a host name is refused here, and so is "1.2.3" with
  // its three parts.
  for (const char* bad : {"", "300.1.1.1", "example.com", "1.2.3"}) {
    EXPECT_FALSE(NetWorkReachable::reachableWithAddress(bad)) << bad;
  }
}

TEST_F(NetWorkReachableTest, StatusNumbersWifiOneAndMobileTwo) {
  auto reach = NetWorkReachable::reachableDefault();
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWiFi);
  EXPECT_EQ(reach->currentReachableStatus(), 1);
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWWAN);
  EXPECT_EQ(reach->currentReachableStatus(), 2);
  base::Reachability::setStatusOverride(base::Reachability::NotReachable);
  EXPECT_EQ(reach->currentReachableStatus(), 0);
  EXPECT_FALSE(reach->connectionRequired());
}

TEST_F(NetWorkReachableTest, AnnouncesChangesWithItselfWhileStarted) {
  auto reach = NetWorkReachable::reachableWithHostName("api.example.com");
  int announced = 0;
  base::NotificationCenter::defaultCenter().addObserver(
      this, NetWorkReachable::kChangedNotification, [&](const base::Notification& n) {
        EXPECT_EQ(n.object.objectValue().get(), reach.get());
        ++announced;
      });
  // Set before startNotifier(), so that the only change the running monitor sees is the next one,
  // to NotReachable.
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWiFi);
  ASSERT_TRUE(reach->startNotifier());
  base::Reachability::setStatusOverride(base::Reachability::NotReachable);
  EXPECT_EQ(announced, 1);
  reach->stopNotifier();
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWWAN);
  EXPECT_EQ(announced, 1);

  // A dropped monitor announces nothing.
  ASSERT_TRUE(reach->startNotifier());
  reach.reset();
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWiFi);
  EXPECT_EQ(announced, 1);
}
