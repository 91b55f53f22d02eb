/*
 * Runs a repeating timer on a hand-driven clock. The timer calls a member function of a target it
 * does not own, and it lives only as long as someone holds the returned reference.
 */
#include <gtest/gtest.h>

#include "core/ZETimer.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "support/ScopedManualClock.h"

namespace {

struct Target {
  int fired = 0;
  void tick() { ++fired; }
};

class ZETimerTest : public ::testing::Test {
 protected:
  void advance(double seconds) {
    clock_->advance(seconds);
    // Moving the clock only makes timers due; they fire when the run loop is turned.
    base::RunLoop::current().runUntilIdle();
  }
  testing_support::ScopedManualClock clock_;
};

}  // namespace

TEST_F(ZETimerTest, RepeatsUntilInvalidated) {
  auto target = std::make_shared<Target>();
  auto timer = ZETimer::scheduledTimerWithTimeInterval(2.0, target, &Target::tick);
  advance(1.0);
  EXPECT_EQ(target->fired, 0);
  // The timer is due at 2 s and again at 4 s, so each of these two steps fires it once.
  advance(1.0);
  advance(2.0);
  EXPECT_EQ(target->fired, 2);
  timer->invalidate();
  advance(10.0);
  EXPECT_EQ(target->fired, 2);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(ZETimerTest, NeitherKeepsItsTargetNorOutlivesItsOwner) {
  auto target = std::make_shared<Target>();
  std::weak_ptr<Target> watch = target;
  auto timer = ZETimer::scheduledTimerWithTimeInterval(1.0, target, &Target::tick);
  // The test held the only strong reference, so an expired pointer proves that the timer keeps
  // none.
  target.reset();
  EXPECT_TRUE(watch.expired());
  advance(1.0);  // fires into nothing

  auto other = std::make_shared<Target>();
  auto dropped = ZETimer::scheduledTimerWithTimeInterval(1.0, other, &Target::tick);
  // Dropping the last reference stops the timer without a call to invalidate().
  dropped.reset();
  advance(5.0);
  EXPECT_EQ(other->fired, 0);
}
