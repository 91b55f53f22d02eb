/*
 * Checks how listeners are added, replaced and removed on the event bus, and on which thread they
 * run. The bus shares its names and targets with the notification center, so several tests mix
 * both kinds of registration. A dispatch on the main thread calls listeners before it returns,
 * while one from another thread waits for the main loop and keeps its parameter alive until then.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/ZAUtils_EventBus.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"

namespace {

using base::Notification;
using base::NotificationCenter;
using base::RunLoop;

class EventBusTest : public ::testing::Test {
 protected:
  // Listeners capture locals of the test body, which are gone by now. They must be removed before
  // the loop runs whatever is still queued.
  void TearDown() override {
    ZAUtils_EventBus::removeEventListenerWithTarget(this);
    RunLoop::main().runUntilIdle();
  }
};

TEST_F(EventBusTest, AddingAgainReplacesTheOperation) {
  std::vector<std::string> calls;
  ZAUtils_EventBus::addEventListener("kEventRefreshFriend", this,
                                     [&](const Notification&) { calls.push_back("first"); });
  // Same name and same target, so this takes the place of the first operation instead of joining
  // it.
  ZAUtils_EventBus::addEventListener("kEventRefreshFriend", this,
                                     [&](const Notification&) { calls.push_back("second"); });
  ZAUtils_EventBus::dispatchEvent("kEventRefreshFriend");
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(EventBusTest, RemovingOneOperationRemovesAllOfTheListenersRegistrationsForThatName) {
  int refresh = 0, login = 0;
  // Registered directly with the notification center under the same owner, to show that removal
  // through the bus takes it away too.
  NotificationCenter::defaultCenter().addObserver(this, "kEventRefreshFriend",
                                                  [&](const Notification&) { ++refresh; });
  ZAUtils_EventBus::addEventListener("kEventRefreshFriend", this, [&](const Notification&) { ++refresh; });
  ZAUtils_EventBus::addEventListener("notify_user_login", this, [&](const Notification&) { ++login; });
  // The operation passed here is not compared: name and target alone decide what goes. The login
  // listener has another name and stays.
  ZAUtils_EventBus::removeEventListener("kEventRefreshFriend", this,
                                        [](const Notification&) {});  // a different operation
  ZAUtils_EventBus::dispatchEvent("kEventRefreshFriend");
  ZAUtils_EventBus::dispatchEvent("notify_user_login");
  EXPECT_EQ(refresh, 0);
  EXPECT_EQ(login, 1);
}

TEST_F(EventBusTest, RemovingTheTargetRemovesEveryNameAndItsPlainObservers) {
  int calls = 0, other = 0;
  ZAUtils_EventBus::addEventListener("a", this, [&](const Notification&) { ++calls; });
  ZAUtils_EventBus::addEventListener("b", this, [&](const Notification&) { ++calls; });
  NotificationCenter::defaultCenter().addObserver(this, "c", [&](const Notification&) { ++calls; });
  // The address of other serves as a second target, so this listener must survive the removal of
  // the first one.
  ZAUtils_EventBus::addEventListener("a", &other, [&](const Notification&) { ++other; });
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  for (auto name : {"a", "b", "c"}) ZAUtils_EventBus::dispatchEvent(name);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(other, 1);
  // TearDown removes only the fixture's own listeners, so this one has to be taken off here,
  // before other goes out of scope.
  ZAUtils_EventBus::removeEventListenerWithTarget(&other);
}

TEST_F(EventBusTest, OnTheMainThreadListenersRunBeforeDispatchReturnsWithTheParameter) {
  base::Value seen;
  ZAUtils_EventBus::addEventListener("kEventDashboardSetNotice", this,
                                     [&](const Notification& n) { seen = n.object; });
  auto params = base::Dictionary::make({{"notice", 3}, {"hidden", false}});
  ZAUtils_EventBus::dispatchEvent("kEventDashboardSetNotice", params);
  // Checked without turning the main loop, which shows that the listener ran inside
  // dispatchEvent().
  EXPECT_EQ(seen.dictionaryValue(), params);
  ZAUtils_EventBus::dispatchEvent("kEventDashboardSetNotice");
  // A dispatch without a parameter hands over an absent value, which replaces the dictionary from
  // the first event.
  EXPECT_TRUE(seen.isAbsent());
}

TEST_F(EventBusTest, FromABackgroundThreadDeliveryHappensLaterOnTheMainThreadWithTheParameterAlive) {
  std::atomic<bool> heardOffMain{false};
  bool heard = false, onMain = false;
  base::Value seen;
  ZAUtils_EventBus::addEventListener("kEventChatNewChatArrive", this, [&](const Notification& n) {
    // Once set, this stays set, whereas onMain tells only about the latest delivery. It is atomic
    // because a wrong delivery would write it from the sender's thread.
    if (!RunLoop::isMainThread()) heardOffMain = true;
    heard = true;
    onMain = RunLoop::isMainThread();
    seen = n.object;
  });
  // The parameter holds an object whose life shows the parameter's.
  std::weak_ptr<base::Object> watch;
  std::thread sender([&] {
    auto marker = std::make_shared<base::Object>();
    watch = marker;
    auto chat = base::Dictionary::make({{"msg", "你好"}, {"marker", base::ObjectRef(marker)}});
    ZAUtils_EventBus::dispatchEvent("kEventChatNewChatArrive", chat);
  });  // the sender's own reference is gone once it returns
  // After the join the sender's locals are destroyed, so a marker that is still alive must be held
  // by the queued event. The join also makes it safe to read watch here.
  sender.join();
  EXPECT_FALSE(heard) << "nothing is delivered until the main loop turns";
  EXPECT_FALSE(watch.expired()) << "the bus keeps the parameter alive until delivery";
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return heard; }, 10));
  EXPECT_TRUE(onMain);
  EXPECT_FALSE(heardOffMain);
  EXPECT_EQ(seen.dictionaryValue()->get("msg").stringValue(), "你好");
  // The listener kept a copy of the parameter in seen. It has to go first, or it would keep the
  // marker alive by itself.
  seen = {};
  EXPECT_TRUE(watch.expired()) << "released after delivery";
}

TEST_F(EventBusTest, PlainNotificationsAndBusEventsShareOneNameSpace) {
  // A platform notification posted off the main thread reaches a bus listener on the
  // posting thread; a plain observer hears a bus event.
  std::atomic<bool> heardOnPoster{false};
  std::thread::id poster;
  ZAUtils_EventBus::addEventListener(
      "NetworkReachabilityChangedNotification", this,
      [&](const Notification&) { heardOnPoster = std::this_thread::get_id() == poster; });
  std::thread t([&] {
    // Set before the post, because the listener runs inside post() on this same thread and
    // compares against it.
    poster = std::this_thread::get_id();
    NotificationCenter::defaultCenter().post("NetworkReachabilityChangedNotification");
  });
  t.join();
  EXPECT_TRUE(heardOnPoster);

  int plain = 0;
  // The other direction: an observer that knows nothing of the bus hears an event dispatched
  // through it.
  NotificationCenter::defaultCenter().addObserver(this, "notify_user_logout",
                                                  [&](const Notification&) { ++plain; });
  ZAUtils_EventBus::dispatchEvent("notify_user_logout");
  EXPECT_EQ(plain, 1);
}

}  // namespace
