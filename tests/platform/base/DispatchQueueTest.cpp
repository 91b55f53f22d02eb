#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Lifetime.h"
#include "platform/base/ManualClock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Thread.h"
#include "support/ScopedManualClock.h"

namespace base {
namespace {

class DispatchQueueTest : public ::testing::Test {
 protected:
  void TearDown() override { RunLoop::main().runUntilIdle(); }
  bool runMainUntil(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 120); }

  testing_support::ScopedManualClock clock_;
};

TEST_F(DispatchQueueTest, ThreadRunsPostedTasksOnItsOwnLoopUntilStopped) {
  Thread thread("worker");
  EXPECT_TRUE(thread.start());
  EXPECT_FALSE(thread.start());
  std::atomic<bool> onOwnLoop{false}, done{false};
  thread.post([&] {
    onOwnLoop = thread.runLoop()->isCurrent() && !RunLoop::isMainThread();
    done = true;
  });
  EXPECT_TRUE(runMainUntil([&] { return done.load(); }));
  EXPECT_TRUE(onOwnLoop);
  thread.stop();
  EXPECT_FALSE(thread.isRunning());
}

TEST_F(DispatchQueueTest, ThreadCanStopItselfAndTimersOnItFollowTheManualClock) {
  Thread thread("self-stop");
  thread.start();
  std::atomic<bool> fired{false};
  thread.runLoop()->addTimer(30.0, [&] {
    thread.stop();  // on its own thread: must not deadlock
    fired = true;
  });
  EXPECT_FALSE(RunLoop::main().runUntil([&] { return fired.load(); }, 0.05));
  clock_->advance(30);  // wakes the thread's waiting loop
  EXPECT_TRUE(runMainUntil([&] { return fired.load(); }));
}

TEST_F(DispatchQueueTest, SerialQueueRunsTasksInOrderOnOneThreadAndDrainsWhenDestroyed) {
  std::vector<int> order;  // touched only by the queue's one thread, read after it ended
  std::set<std::thread::id> threads;
  auto queue = DispatchQueue::serial("_dispatch_eventlist");
  EXPECT_EQ(queue->label(), "_dispatch_eventlist");
  std::vector<std::thread> posters;
  std::mutex postMutex;
  int next = 0;
  // Posts from several threads; FIFO holds in the order the posts were made.
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        std::lock_guard lock(postMutex);
        int n = next++;
        queue->async([&, n] {
          order.push_back(n);
          threads.insert(std::this_thread::get_id());
        });
      }
    });
  }
  for (auto& p : posters) p.join();
  queue.reset();  // joins after the queued tasks ran
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(DispatchQueueTest, GlobalQueueRunsEveryTaskOffTheMainThread) {
  std::atomic<int> ran{0}, onMain{0}, onWorker{0};
  for (int i = 0; i < 100; ++i) {
    DispatchQueue::global().async([&] {
      if (RunLoop::isMainThread()) ++onMain;
      if (DispatchQueue::global().isCurrent()) ++onWorker;
      ++ran;
    });
  }
  EXPECT_TRUE(runMainUntil([&] { return ran == 100; }));
  EXPECT_EQ(onMain, 0);
  EXPECT_EQ(onWorker, 100);
}

TEST_F(DispatchQueueTest, BackgroundWorkHandsItsResultToTheMainQueue) {
  std::atomic<bool> delivered{false};
  bool deliveredOnMain = false;
  DispatchQueue::global().async([&] {
    int result = 6 * 7;
    DispatchQueue::main().async([&, result] {
      deliveredOnMain = RunLoop::isMainThread() && DispatchQueue::main().isCurrent() && result == 42;
      delivered = true;
    });
  });
  EXPECT_TRUE(runMainUntil([&] { return delivered.load(); }));
  EXPECT_TRUE(deliveredOnMain);
}

TEST_F(DispatchQueueTest, AfterWaitsForTheClockOnEveryKindOfQueue) {
  auto serial = DispatchQueue::serial("later");
  std::atomic<int> mainRan{0}, globalRan{0}, serialRan{0};
  DispatchQueue::main().after(2.0, [&] { ++mainRan; });
  DispatchQueue::global().after(2.0, [&] { ++globalRan; });
  serial->after(2.0, [&] { ++serialRan; });
  clock_->advance(1.9);
  EXPECT_FALSE(RunLoop::main().runUntil([&] { return mainRan + globalRan + serialRan > 0; }, 0.05));
  clock_->advance(0.1);
  EXPECT_TRUE(runMainUntil([&] { return mainRan == 1 && globalRan == 1 && serialRan == 1; }));
}

// A worker of the global queue that is still running when the process starts to exit
// posts to the main queue; the exit waits for it, and the main loop still takes the
// task after the statics made later than it are destroyed.
struct LateWorker {
  std::mutex mutex;
  std::condition_variable changed;
  bool exiting = false;
  bool posted = false;
};
LateWorker g_late;
bool g_lateTaskRan = false;

void releaseLateWorker() {
  std::lock_guard lock(g_late.mutex);
  g_late.exiting = true;
  g_late.changed.notify_all();
}

void runLateTaskAtExit() {
  std::unique_lock lock(g_late.mutex);
  g_late.changed.wait_for(lock, std::chrono::seconds(10), [] { return g_late.posted; });
  lock.unlock();
  RunLoop::main().runUntilIdle();
  if (!g_lateTaskRan) ::_exit(3);
}

TEST(DispatchQueueExitTest, AWorkerMayPostToTheMainQueueWhileStaticsAreDestroyed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whose main loop does not exist yet
  EXPECT_EXIT(
      {
        // Registered before the main loop is made, so it runs after the loop's holder is gone.
        std::atexit(runLateTaskAtExit);
        // Before the workers are waited for: the worker is busy when the exit begins.
        Lifetime::atExit(Lifetime::Stage::Application, releaseLateWorker);
        RunLoop::main().runUntilIdle();
        DispatchQueue::global().async([] {
          std::unique_lock lock(g_late.mutex);
          g_late.changed.wait(lock, [] { return g_late.exiting; });
          DispatchQueue::main().async([] { g_lateTaskRan = true; });
          g_late.posted = true;
          g_late.changed.notify_all();
        });
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace base
