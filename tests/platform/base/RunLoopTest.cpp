/*
 * Tests the run loop, its timers, delayed calls and watched descriptors, and the clock they depend
 * on. Most tests share the loop of the test thread and a manual clock: a test schedules work,
 * advances the clock, then turns the loop, and only that last step runs callbacks. Because the
 * loop outlives each test, the fixture drains it before and after and cancels calls owned by the
 * test. The later tests install clocks themselves, use the system clock, or check that a loop
 * belongs to one thread.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/ManualClock.h"
#include "platform/base/RunLoop.h"
#include "support/ScopedManualClock.h"

namespace base {
namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { loop_.runUntilIdle(); }
  void TearDown() override {
    // Calls still waiting may hold references to this test and its locals, so they are cancelled
    // before the loop is drained for the last time.
    loop_.cancelCalls(this);
    loop_.runUntilIdle();
  }

  // As a member it exists before SetUp and until after TearDown, so both drains run with it in
  // place.
  testing_support::ScopedManualClock clock_;
  RunLoop& loop_ = RunLoop::current();
};

TEST_F(RunLoopTest, PostedTasksRunInOrderAndRepostsWaitForTheNextTurn) {
  std::vector<int> order;
  loop_.post([&] {
    order.push_back(1);
    loop_.post([&] { order.push_back(3); });
  });
  loop_.post([&] { order.push_back(2); });
  EXPECT_TRUE(loop_.runOnce());
  // A turn runs only the tasks that were queued when it began. The task posted by the first one
  // waits, so a task that keeps posting itself cannot hold up a turn for ever.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(loop_.runOnce());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(loop_.runOnce());
}

TEST_F(RunLoopTest, PostFromAnotherThreadWakesAWaitingLoop) {
  std::atomic<bool> ran{false};
  auto loop = RunLoop::currentRef();
  std::thread t([loop, &ran] { loop->post([&ran] { ran = true; }); });
  // The limit of 10 is in real seconds and matters only if the post fails to wake the loop.
  EXPECT_TRUE(loop_.runUntil([&] { return ran.load(); }, 10));
  t.join();
}

TEST_F(RunLoopTest, OneShotTimerFollowsTheManualClock) {
  int fired = 0;
  Timer timer = loop_.addTimer(180.0, [&] { ++fired; });
  EXPECT_TRUE(timer.isActive());
  clock_->advance(179.9);
  loop_.runUntilIdle();
  EXPECT_EQ(fired, 0);
  clock_->advance(0.1);
  EXPECT_EQ(fired, 0) << "advancing alone runs nothing; the loop must turn";
  loop_.runUntilIdle();
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer.isActive());
  clock_->advance(1000);
  loop_.runUntilIdle();
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, RunUntilTimesOutInRealTimeWithoutMovingTheManualClock) {
  bool fired = false;
  // The returned handle is dropped at once, yet the timer stays in the loop and fires below:
  // losing a handle does not cancel.
  loop_.addTimer(1.0, [&] { fired = true; });
  auto before = Clock::now();
  // Real time passes for 0.05 seconds, but the timer is measured on the manual clock, which stands
  // still, so it cannot come due.
  EXPECT_FALSE(loop_.runUntil([&] { return fired; }, 0.05));
  EXPECT_EQ(Clock::now(), before);
  clock_->advance(1.0);
  EXPECT_TRUE(loop_.runUntil([&] { return fired; }, 5));
}

TEST_F(RunLoopTest, RepeatingTimerFiresPerTickSkipsMissedTicksAndKeepsPhase) {
  int fired = 0;
  Timer timer = loop_.addTimer(
      30.0, [&] { ++fired; }, true);
  for (int i = 0; i < 3; ++i) {
    clock_->advance(30);
    loop_.runUntilIdle();
  }
  EXPECT_EQ(fired, 3);
  // The clock goes from 90 to 400, past the ticks at 120, 150 and on to 390. They collapse into
  // one call, and the next tick is at 420, not 30 seconds after the late call.
  clock_->advance(30 * 10 + 10);  // ten ticks late: fires once
  loop_.runUntilIdle();
  EXPECT_EQ(fired, 4);
  clock_->advance(19.9);  // the next tick stays on the 30 s grid
  loop_.runUntilIdle();
  EXPECT_EQ(fired, 4);
  clock_->advance(0.1);
  loop_.runUntilIdle();
  EXPECT_EQ(fired, 5);
  timer.cancel();
  clock_->advance(300);
  loop_.runUntilIdle();
  EXPECT_EQ(fired, 5);
}

TEST_F(RunLoopTest, TimerCancelledInsideItsCallbackOrByAnEarlierOneNeverFiresAgain) {
  int a = 0, b = 0;
  Timer ta, tb;
  // The callback refers to the handles by reference, since both are assigned only after it is
  // created. This timer is added first and has the same deadline, so it runs before tb.
  ta = loop_.addTimer(
      1.0,
      [&] {
        ++a;
        ta.cancel();
        tb.cancel();  // due in the same turn, but not yet run
      },
      true);
  tb = loop_.addTimer(
      1.0, [&] { ++b; }, true);
  clock_->advance(5);
  loop_.runUntilIdle();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(ta.isActive());
}

TEST_F(RunLoopTest, CancelReleasesTheCallbackEvenWhenItHoldsItsOwnHandle) {
  auto token = std::make_shared<int>(0);
  Timer timer;
  timer = loop_.addTimer(
      1.0, [token, &timer] { timer.cancel(); }, true);
  // One count is the local pointer, the other the copy inside the callback.
  EXPECT_EQ(token.use_count(), 2);
  // The callback must be destroyed by the cancel itself, not at some later turn, or whatever it
  // captured would be kept alive.
  timer.cancel();
  EXPECT_EQ(token.use_count(), 1);
  // A one-shot timer drops its callback once it has fired.
  loop_.addTimer(1.0, [token] {});
  clock_->advance(1);
  loop_.runUntilIdle();
  EXPECT_EQ(token.use_count(), 1);
}

TEST_F(RunLoopTest, TimersFireInDeadlineOrderThenScheduleOrder) {
  std::vector<int> order;
  loop_.addTimer(2.0, [&] { order.push_back(3); });
  loop_.addTimer(1.0, [&] { order.push_back(1); });
  loop_.addTimer(1.0, [&] { order.push_back(2); });
  clock_->advance(2);
  loop_.runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, DelayedCallsCancelByOwnerAndByName) {
  int other = 0;
  std::vector<std::string> ran;
  loop_.callLater(
      this, 1.0, [&] { ran.push_back("x"); }, "x");
  loop_.callLater(
      this, 1.0, [&] { ran.push_back("y"); }, "y");
  loop_.callLater(&other, 1.0, [&] { ran.push_back("other"); });
  // With a name, only the owner's calls of that name go; "y" and the other owner's call must
  // remain.
  loop_.cancelCalls(this, "x");
  EXPECT_TRUE(loop_.hasPendingCalls(this));
  clock_->advance(1);
  loop_.runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"y", "other"}));

  ran.clear();
  loop_.callLater(
      this, 1.0, [&] { ran.push_back("x"); }, "x");
  // This call has no name, and cancelling by owner alone must take it as well.
  loop_.callLater(this, 2.0, [&] { ran.push_back("y"); });
  loop_.cancelCalls(this);
  EXPECT_FALSE(loop_.hasPendingCalls(this));
  clock_->advance(5);
  loop_.runUntilIdle();
  EXPECT_TRUE(ran.empty());
}

TEST_F(RunLoopTest, CallsDueInTheSameTurnCancelByOwnerAndByNameBeforeTheyRun) {
  // The first call frees an object whose pending calls are already due this turn.
  int gone = 0, named = 0;
  std::vector<std::string> ran;
  loop_.callLater(this, 1.0, [&] {
    ran.push_back("first");
    // All four calls are due after the same advance, so the loop must check again before each one
    // that it was not cancelled by a call that ran earlier in the turn.
    loop_.cancelCalls(&gone);
    loop_.cancelCalls(&named, "x");
  });
  loop_.callLater(&gone, 1.0, [&] { ran.push_back("gone"); });
  loop_.callLater(
      &named, 1.0, [&] { ran.push_back("named x"); }, "x");
  loop_.callLater(
      &named, 1.0, [&] { ran.push_back("named y"); }, "y");
  clock_->advance(1);
  loop_.runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "named y"}));
  EXPECT_FALSE(loop_.hasPendingCalls(&gone));
}

TEST_F(RunLoopTest, CancellingStaysExactAsManyOwnersComeAndGoOnSeveralLoops) {
  // More owners than cancelling tells apart without looking: each cancel must still
  // find exactly its own calls, after others were cancelled, ran or went elsewhere.
  std::vector<int> owners(300);
  std::vector<int> ran(owners.size());
  auto schedule = [&](std::size_t i) { loop_.callLater(&owners[i], 1.0, [&ran, i] { ++ran[i]; }); };
  for (std::size_t i = 0; i < owners.size(); ++i) schedule(i);
  for (std::size_t i = 0; i < owners.size(); i += 2) loop_.cancelCalls(&owners[i]);
  clock_->advance(1);
  loop_.runUntilIdle();
  // The even owners were cancelled, so only odd indexes have run, once each.
  for (std::size_t i = 0; i < owners.size(); ++i) EXPECT_EQ(ran[i], i % 2 ? 1 : 0) << i;

  // Those that ran and those cancelled start over; now every third one goes.
  for (std::size_t i = 0; i < owners.size(); ++i) schedule(i);
  for (std::size_t i = 0; i < owners.size(); i += 3) loop_.cancelCalls(&owners[i], "");
  clock_->advance(1);
  loop_.runUntilIdle();
  // Counts add up over both rounds: index 5 ran twice, index 3 only in the first, index 4 only in
  // the second and index 6 in neither.
  for (std::size_t i = 0; i < owners.size(); ++i) EXPECT_EQ(ran[i], (i % 2 ? 1 : 0) + (i % 3 ? 1 : 0)) << i;

  // A call on another thread's loop: cancelling here leaves it, cancelling there ends it.
  std::atomic<int> elsewhere{0};
  std::atomic<bool> scheduled{false}, cancelled{false}, done{false};
  // The flags fix the order: the worker schedules, this thread cancels the same owners on its own
  // loop, and only then does the worker turn its loop.
  std::thread worker([&] {
    RunLoop& mine = RunLoop::current();
    mine.callLater(&owners[0], 0, [&] { ++elsewhere; });
    mine.callLater(&owners[1], 1.0, [&] { ++elsewhere; });
    scheduled = true;
    while (!cancelled) std::this_thread::yield();
    mine.runUntilIdle();
    // This call was due after one second on a clock that does not move here, so it is still
    // pending and has to be cancelled on this loop.
    mine.cancelCalls(&owners[1]);
    EXPECT_FALSE(mine.hasPendingCalls(&owners[1]));
    done = true;
  });
  while (!scheduled) std::this_thread::yield();
  loop_.cancelCalls(&owners[0]);
  loop_.cancelCalls(&owners[1]);
  cancelled = true;
  worker.join();
  EXPECT_TRUE(done);
  // The one call that ran is that of owners[0]; the cancel made on the other loop did not reach
  // it.
  EXPECT_EQ(elsewhere, 1);
}

TEST_F(RunLoopTest, ABurstOfCancelThenCallNextTurnCollapsesIntoOneCall) {
  int calls = 0;
  for (int i = 0; i < 5; ++i) {
    // Cancelling first removes the call left by the previous pass, so after five passes one is
    // pending, not five.
    loop_.cancelCalls(this, "reload");
    loop_.callLater(
        this, 0, [&] { ++calls; }, "reload");
  }
  EXPECT_EQ(calls, 0) << "a next-turn call never runs inside the caller";
  loop_.runUntilIdle();
  EXPECT_EQ(calls, 1);

  // Scheduled from inside a task, a zero-delay call waits for the following turn.
  loop_.post([&] { loop_.callLater(this, 0, [&] { ++calls; }); });
  // This turn runs only the posted task, which schedules the call; the count rises in the next
  // turn.
  EXPECT_TRUE(loop_.runOnce());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(loop_.runOnce());
  EXPECT_EQ(calls, 2);
}

TEST_F(RunLoopTest, DefaultModeCallsWaitWhileTheLoopTracksCommonOnesDoNot) {
  std::vector<std::string> ran;
  loop_.setMode(RunLoop::Mode::Tracking);
  loop_.callLater(
      this, 0, [&] { ran.push_back("default"); }, "check", RunLoop::CallModes::DefaultOnly);
  loop_.callLater(this, 0, [&] { ran.push_back("common"); });
  // The default-only call is due but may not run in this mode. It must not count as work, or this
  // would never become idle.
  loop_.runUntilIdle();
  EXPECT_EQ(ran, std::vector<std::string>{"common"});
  EXPECT_TRUE(loop_.hasPendingCalls(this, "check"));

  loop_.setMode(RunLoop::Mode::Default);
  loop_.runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"common", "default"}));
}

TEST_F(RunLoopTest, NextWorkIsNowForTasksElseTheEarliestTimerThatMayRunInTheMode) {
  EXPECT_FALSE(loop_.nextWork()) << "nothing posted, no timer";
  Clock::TimePoint start = Clock::now();
  // The clock is not advanced until later, so each deadline is exactly start plus its delay.
  loop_.callLater(
      this, 0.5, [] {}, "later");
  Timer soon = loop_.addTimer(0.2, [] {});
  EXPECT_EQ(loop_.nextWork(), start + Clock::toDuration(0.2));
  soon.cancel();
  EXPECT_EQ(loop_.nextWork(), start + Clock::toDuration(0.5));
  // A call for the default mode only does not count while the loop tracks.
  loop_.callLater(
      this, 0.1, [] {}, "check", RunLoop::CallModes::DefaultOnly);
  loop_.setMode(RunLoop::Mode::Tracking);
  // The call at 0.1 is earlier but may not run while tracking, so the answer stays at 0.5.
  // Otherwise a waiting loop would wake for work it has to refuse.
  EXPECT_EQ(loop_.nextWork(), start + Clock::toDuration(0.5));
  loop_.setMode(RunLoop::Mode::Default);
  EXPECT_EQ(loop_.nextWork(), start + Clock::toDuration(0.1));
  // Passed deadlines stay as they were; a posted task is due now.
  clock_->advance(1);
  EXPECT_EQ(loop_.nextWork(), start + Clock::toDuration(0.1));
  loop_.post([] {});
  EXPECT_EQ(loop_.nextWork(), Clock::now());
  loop_.runUntilIdle();
  EXPECT_FALSE(loop_.nextWork());
}

TEST_F(RunLoopTest, WatchedDescriptorCallsBackWhenReadableAndStopsWhenUnwatched) {
  int fds[2];
  // The callback reads until nothing is left; without O_NONBLOCK the read after the last byte
  // would block the loop.
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
  int reads = 0;
  auto id = loop_.watchFd(fds[0], RunLoop::kReadable, [&](int fd, unsigned events) {
    EXPECT_TRUE(events & RunLoop::kReadable);
    char c;
    while (::read(fd, &c, 1) == 1) ++reads;
  });
  loop_.runUntilIdle();
  EXPECT_EQ(reads, 0);
  std::thread writer([w = fds[1]] { [[maybe_unused]] auto n = ::write(w, "ab", 2); });
  EXPECT_TRUE(loop_.runUntil([&] { return reads == 2; }, 10));
  writer.join();
  loop_.unwatchFd(id);
  // This byte stays unread in the pipe, so the descriptor is readable again, and only the unwatch
  // keeps the callback from running.
  ASSERT_EQ(::write(fds[1], "c", 1), 1);
  loop_.runUntilIdle();
  EXPECT_EQ(reads, 2);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(RunLoopTest, InvalidDescriptorIsReportedOnceAndDropped) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  int errors = 0;
  // The number no longer names an open descriptor. The loop reports that through the callback as
  // kError and then forgets the watch, so no unwatchFd is needed.
  loop_.watchFd(fds[0], RunLoop::kReadable, [&](int, unsigned events) {
    if (events & RunLoop::kError) ++errors;
  });
  loop_.runUntilIdle();
  loop_.runUntilIdle();
  EXPECT_EQ(errors, 1);
}

TEST_F(RunLoopTest, StopEndsRunFromATaskAnotherThreadOrBeforeRunStarts) {
  // A stop before run is remembered, and the next run uses it up. If it stayed set, the second run
  // would return before its tasks and turns would be 0.
  loop_.stop();
  loop_.run();  // returns at once

  int turns = 0;
  loop_.post([&] { ++turns; });
  loop_.post([&] { loop_.stop(); });
  loop_.run();
  EXPECT_EQ(turns, 1);

  auto loop = RunLoop::currentRef();
  std::thread stopper([loop] { loop->stop(); });
  // The stop may arrive before this call or while it waits; it must return in both cases.
  loop_.run();
  stopper.join();
}

TEST(RunLoopMainTest, MainIsTheInitialThreadsLoopAndOtherThreadsHaveTheirOwn) {
  EXPECT_TRUE(RunLoop::isMainThread());
  EXPECT_EQ(&RunLoop::main(), &RunLoop::current());
  // The pointer is only compared after the thread has ended, never followed, as that thread's loop
  // may be gone by then.
  RunLoop* other = nullptr;
  bool otherIsMain = true;
  std::thread t([&] {
    other = &RunLoop::current();
    otherIsMain = RunLoop::isMainThread();
  });
  t.join();
  EXPECT_NE(other, &RunLoop::main());
  EXPECT_FALSE(otherIsMain);
}

TEST(ClockTest, ManualClockDrivesSteadyAndWallTimeUntilUninstalled) {
  auto clock = std::make_shared<ManualClock>(1367388000.0);
  Clock::install(clock);
  EXPECT_TRUE(Clock::isManual());
  auto t0 = Clock::now();
  EXPECT_DOUBLE_EQ(Clock::wallSeconds(), 1367388000.0);
  clock->advance(2.5);
  EXPECT_EQ(Clock::now() - t0, Clock::toDuration(2.5));
  EXPECT_DOUBLE_EQ(Clock::wallSeconds(), 1367388002.5);
  clock->advance(-10);  // steady time never runs backwards
  EXPECT_EQ(Clock::now() - t0, Clock::toDuration(2.5));
  // Setting the wall time moves that clock alone; timers run on steady time and are not affected.
  clock->setWallTime(100);
  EXPECT_EQ(Clock::now() - t0, Clock::toDuration(2.5));
  EXPECT_DOUBLE_EQ(Clock::wallSeconds(), 100);
  Clock::uninstall();
  EXPECT_FALSE(Clock::isManual());
  EXPECT_GT(Clock::wallSeconds(), 1.6e9);
}

TEST(ClockTest, SteadyTimeNeverRunsBackwardsAcrossManualClocks) {
  auto first = std::make_shared<ManualClock>();
  Clock::install(first);
  first->advance(100000);
  auto reached = Clock::now();
  Clock::install(std::make_shared<ManualClock>());
  // The second clock starts afresh, but steady time must carry on from where the first had got to,
  // or deadlines already set would move further away.
  EXPECT_GE(Clock::now(), reached);
  Clock::uninstall();
}

TEST(RunLoopThreadTest, ALoopRunsOnlyOnItsOwnThread) {
  auto main = RunLoop::currentRef();
  bool ran = false;
  main->post([&] { ran = true; });
  int errors = 0;
  // The sink counts into a local variable, so it has to be removed again before the test returns.
  Log::setSink([&](Log::Level level, std::string_view) { errors += level == Log::Level::Error; });
  std::thread t([main] {
    EXPECT_FALSE(main->runOnce());
    EXPECT_FALSE(main->runUntil([] { return false; }, 0.01));
  });
  t.join();
  Log::setSink({});
  // One error for each refused call. The other thread has been joined, so the count can be read
  // without a lock.
  EXPECT_EQ(errors, 2);
  // The refused turns left the task in the queue, and it runs once the loop's own thread turns it.
  EXPECT_FALSE(ran);
  main->runUntilIdle();
  EXPECT_TRUE(ran);
}

TEST(ClockTest, SystemClockTimerFiresWhileTheLoopWaits) {
  // With a manual clock still installed, waiting would not bring the timer due and the test would
  // run into its limit.
  ASSERT_FALSE(Clock::isManual());
  bool fired = false;
  RunLoop::current().addTimer(0.02, [&] { fired = true; });
  EXPECT_TRUE(RunLoop::current().runUntil([&] { return fired; }, 10));
}

}  // namespace
}  // namespace base
