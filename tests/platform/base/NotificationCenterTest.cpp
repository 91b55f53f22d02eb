/*
 * Checks how a center routes a posted name to its observers: by name, optionally by sender, in the
 * order they registered. Each test builds its own center, and the callbacks count or record calls
 * in locals they capture by reference. Owners are bare addresses that serve as keys for removal.
 * The checks read those locals right after posting, so they rely on delivery being done when post
 * returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/NotificationCenter.h"

namespace base {
namespace {

TEST(NotificationCenterTest, DeliversByNameInRegistrationOrderWithObjectAndUserInfo) {
  NotificationCenter center;
  int a = 0, b = 0;
  std::vector<std::string> calls;
  center.addObserver(&a, "Changed", [&](const Notification& n) {
    calls.push_back("a:" + n.object.stringValue() + ":" + n.userInfo->get("k").stringValue());
  });
  center.addObserver(&b, "Changed", [&](const Notification&) { calls.push_back("b"); });
  center.addObserver(&b, "Other", [&](const Notification&) { calls.push_back("other"); });
  center.post("Changed", "sender", Dictionary::make({{"k", "v"}}));
  EXPECT_EQ(calls, (std::vector<std::string>{"a:sender:v", "b"}));
  center.post("Nobody");  // dropped without notice
}

TEST(NotificationCenterTest, SenderFilterMatchesTheSameSharedObjectOnly) {
  NotificationCenter center;
  auto mine = Dictionary::make({{"id", 1}});
  auto equalButOther = Dictionary::make({{"id", 1}});
  int filtered = 0, any = 0;
  center.addObserver(
      this, "TextChanged", [&](const Notification&) { ++filtered; }, mine);
  center.addObserver(&any, "TextChanged", [&](const Notification&) { ++any; });
  // Only the first post carries the very dictionary given as the filter, so an equal one and a
  // missing sender both fail to match.
  center.post("TextChanged", mine);
  center.post("TextChanged", equalButOther);
  center.post("TextChanged");
  EXPECT_EQ(filtered, 1);
  EXPECT_EQ(any, 3);
}

TEST(NotificationCenterTest, RemovesByOwnerOrByOwnerAndName) {
  NotificationCenter center;
  int owner = 0, x = 0, y = 0;
  center.addObserver(&owner, "X", [&](const Notification&) { ++x; });
  center.addObserver(&owner, "X", [&](const Notification&) { ++x; });
  center.addObserver(&owner, "Y", [&](const Notification&) { ++y; });
  // Both registrations under this owner and name go at once, while the one for Y stays.
  center.removeObserver(&owner, "X");
  center.post("X");
  center.post("Y");
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 1);
  center.removeObserver(&owner);
  center.post("Y");
  EXPECT_EQ(y, 1);
  EXPECT_EQ(center.observerCount("Y"), 0u);
}

TEST(NotificationCenterTest, ObserversRemovedDuringDeliveryAreNotCalledAfterwards) {
  NotificationCenter center;
  int first = 0, second = 0, third = 0;
  center.addObserver(&first, "N", [&](const Notification&) {
    ++first;
    center.removeObserver(&first);   // itself
    center.removeObserver(&second);  // a later observer of the same post
  });
  center.addObserver(&second, "N", [&](const Notification&) { ++second; });
  center.addObserver(&third, "N", [&](const Notification&) { ++third; });
  center.post("N");
  // The first post ran the first and third callbacks; this one finds the third alone, hence 1, 0
  // and 2.
  center.post("N");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 2);
}

TEST(NotificationCenterTest, RegistrationAndPostingFromManyThreadsAtOnce) {
  NotificationCenter center;
  std::atomic<int> delivered{0};
  int stable = 0;
  center.addObserver(&stable, "Tick", [&](const Notification&) { ++delivered; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Its address is this thread's owner key, so a removal takes out nothing of the other
      // threads.
      int token = t;
      for (int i = 0; i < 200; ++i) {
        center.addObserver(&token, "Tick", [](const Notification&) {});
        center.post("Tick");
        center.removeObserver(&token);
      }
    });
  }
  for (auto& th : threads) th.join();
  // Four threads post 200 times each, and the stable observer hears every post: 800.
  EXPECT_EQ(delivered, 800);
  EXPECT_EQ(center.observerCount("Tick"), 1u);
}

}  // namespace
}  // namespace base
