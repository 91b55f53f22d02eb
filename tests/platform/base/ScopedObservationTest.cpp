/*
 * Pins down when a subscription, a delegate hookup or a bound callback stops having effect.
 * Handles from a notification center or from delegation() undo their own registration when reset,
 * reassigned or destroyed, and a delegate set by someone else in the meantime is left in place.
 * Callbacks built with weakly() do not keep their target alive and turn into no-ops once it dies.
 * The sharedFrom and weakFrom helpers recover an object's owning pointer from a raw one, typed as
 * the caller asks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Object.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/WeakCallback.h"

namespace base {
namespace {

// The strings in heard record which handlers ran, in order of registration. The plain addObserver
// entry belongs to no handle, so it hears all five posts while the others drop out: three names,
// then two, two, two and finally owner alone.
TEST(ScopedObservationTest, ANotificationObservationEndsWithItsHandleAndOnlyItself) {
  NotificationCenter center;
  std::vector<std::string> heard;
  int owner = 0;
  center.addObserver(&owner, "Changed", [&](const Notification&) { heard.push_back("owner"); });
  {
    auto first = center.observe("Changed", [&](const Notification&) { heard.push_back("first"); });
    auto second = center.observe("Changed", [&](const Notification&) { heard.push_back("second"); });
    center.post("Changed");
    second.reset();
    center.post("Changed");
    // Taking another observation ends the one held before.
    first = center.observe("Changed", [&](const Notification&) { heard.push_back("third"); });
    center.post("Changed");
    // The registration travels with the handle: moved now keeps the third handler listening until
    // the brace closes, so the post after first.reset() still reaches it.
    auto moved = std::move(first);
    EXPECT_FALSE(first.active());
    first.reset();  // moved from: ends nothing
    center.post("Changed");
  }
  center.post("Changed");
  EXPECT_EQ(heard, (std::vector<std::string>{"owner", "first", "second", "owner", "first", "owner", "third",
                                             "owner", "third", "owner"}));
}

// Handlers run in registration order, so the first one resets second while the same post is still
// under way. The handle second is declared empty beforehand so that the lambda can capture it by
// reference.
TEST(ScopedObservationTest, ObservationEndedDuringADeliveryIsNotCalledAfterwards) {
  NotificationCenter center;
  int later = 0;
  ScopedObservation second;
  auto first = center.observe("Tick", [&](const Notification&) { second.reset(); });
  second = center.observe("Tick", [&](const Notification&) { ++later; });
  center.post("Tick");
  EXPECT_EQ(later, 0);
}

struct Listener {};
struct Source {
  Listener* delegate() const { return delegate_; }
  void setDelegate(Listener* d) { delegate_ = d; }
  Listener* delegate_ = nullptr;
};
// A source that does not say who its delegate is.
struct BlindSource {
  void setDelegate(Listener* d) { delegate_ = d; }
  Listener* delegate_ = nullptr;
};

TEST(ScopedObservationTest, ADelegationUnsetsOnlyItsOwnDelegateOfALiveSource) {
  Listener a, b;
  auto source = std::make_shared<Source>();
  {
    auto hooked = delegation(source, &a);
    EXPECT_EQ(source->delegate(), &a);
  }
  EXPECT_EQ(source->delegate(), nullptr);

  auto first = delegation(source, &a);
  auto second = delegation(source, &b);  // the source moved on to b
  // The source now holds &b, not the &a this handle set, so the reset must leave it alone.
  first.reset();
  EXPECT_EQ(source->delegate(), &b);

  auto blind = std::make_shared<BlindSource>();
  auto third = delegation(blind, &a);
  third.reset();
  EXPECT_EQ(blind->delegate_, nullptr);

  source.reset();
  second.reset();  // the source is gone: nothing to unhook

  // The same pair hooked again over the held observation stays hooked.
  auto again = std::make_shared<Source>();
  auto held = delegation(again, &a);
  // The right side hooks &a again before the assignment ends the old observation. The old one then
  // finds its own &a in place, and unhooking it at that point would leave the new handle active
  // over a null delegate.
  held = delegation(again, &a);
  EXPECT_EQ(again->delegate(), &a);
  held.reset();
  EXPECT_EQ(again->delegate(), nullptr);

  Source shared;  // a source that outlives the observation, by reference
  delegation(shared, &a).reset();
  EXPECT_EQ(shared.delegate(), nullptr);
  EXPECT_FALSE(delegation(std::shared_ptr<Source>(), &a).active());
}

// A source that holds its delegate weakly.
struct WeakSource {
  std::weak_ptr<Listener> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<Listener> d) { delegate_ = std::move(d); }
  std::weak_ptr<Listener> delegate_;
};

TEST(ScopedObservationTest, AWeakDelegationUnsetsOnlyItsOwnDelegate) {
  auto a = std::make_shared<Listener>();
  auto b = std::make_shared<Listener>();
  auto source = std::make_shared<WeakSource>();
  auto first = delegation(source, a);
  EXPECT_EQ(source->delegate().lock(), a);
  first.reset();
  EXPECT_TRUE(source->delegate().expired());

  first = delegation(source, a);
  auto second = delegation(source, b);  // the source moved on to b
  first.reset();
  EXPECT_EQ(source->delegate().lock(), b);
  second.reset();
  EXPECT_TRUE(source->delegate().expired());
  second = delegation(source, a);
  second = delegation(source, a);
  EXPECT_EQ(source->delegate().lock(), a);
  second.reset();

  // A delegate that has gone is let go too: the source holds none, not a dead one.
  auto c = std::make_shared<Listener>();
  auto third = delegation(source, c);
  c.reset();
  third.reset();
  const std::weak_ptr<Listener> none;
  // When neither weak_ptr orders before the other, the source's one is as empty as a default-made
  // one. Testing expired() would not be enough, since a pointer to the dead c is expired too.
  EXPECT_FALSE(source->delegate().owner_before(none) || none.owner_before(source->delegate()));
  EXPECT_FALSE(delegation(std::shared_ptr<WeakSource>(), a).active());
}

struct Screen : std::enable_shared_from_this<Screen> {
  void close() { ++closed; }
  int tapped(int x) { return taps += x; }
  int closed = 0;
  int taps = 0;
};

TEST(WeakCallbackTest, RunsOnTheTargetWhileItLivesAndNeverAfter) {
  auto screen = std::make_shared<Screen>();
  Screen* raw = screen.get();
  std::function<void(const std::string&)> onTap = weakly(raw, &Screen::close);  // argument dropped
  std::function<int(int)> add = weakly(screen, &Screen::tapped);
  std::function<void()> later = weakly(std::weak_ptr<Screen>(screen), [](Screen& s) { s.taps = -1; });
  onTap("button");
  EXPECT_EQ(add(3), 3);
  EXPECT_EQ(screen->closed, 1);
  later();
  EXPECT_EQ(screen->taps, -1);

  screen.reset();
  onTap("button");
  later();
  // Had the call still reached the screen, taps would have gone from -1 to 2.
  EXPECT_EQ(add(3), 0);  // gone: the default value

  auto notYetShared = weakly(std::weak_ptr<Screen>(), [](Screen& s) { s.close(); });
  notYetShared();
}

struct Hearer {
  virtual ~Hearer() = default;
  virtual int heard() const = 0;
};
struct Page : Object, Hearer {
  int heard() const override { return 7; }
};

TEST(SharedFromTest, TheObjectsOwnPointerTypedAsAskedAndEmptyWhenUnowned) {
  auto page = std::make_shared<Page>();
  std::shared_ptr<Page> typed = sharedFrom(page.get());
  std::shared_ptr<Hearer> listener = sharedFrom<Hearer>(page.get());
  EXPECT_EQ(typed, page);
  EXPECT_EQ(listener->heard(), 7);
  // The pointers page, typed and listener share one count, even though listener points at the
  // Hearer base.
  EXPECT_EQ(page.use_count(), 3);
  std::weak_ptr<Hearer> weak = weakFrom<Hearer>(page.get());
  typed.reset();
  listener.reset();
  EXPECT_FALSE(weak.expired());
  page.reset();
  EXPECT_TRUE(weak.expired());

  // An object on the stack has no shared_ptr owner, so there is no ownership for a weak pointer to
  // join.
  Page unowned;
  EXPECT_TRUE(weakFrom(&unowned).expired());
}

}  // namespace
}  // namespace base
