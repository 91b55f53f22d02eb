#pragma once

// A per-thread event loop: posted tasks, timers, delayed calls that can be
// cancelled by their owner, and waiting on file descriptors. Every thread that
// needs one gets it from RunLoop::current(); "on the main thread" means posted to
// RunLoop::main().
//
// Turns: one turn waits (if nothing is ready), then runs ready descriptor
// callbacks, the tasks posted before the turn began, and the due timers that were
// scheduled before the turn began. Work added during a turn runs on a later turn,
// so post() or callLater(owner, 0, ...) from inside a task is "next turn".
//
// Time: timers follow Clock. With a ManualClock installed, timers fire only when
// the clock is advanced past their deadline and the loop runs; waits that the
// caller bounds (runOnce, runUntil) are always real time, and advancing the clock
// wakes every loop.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Timer.h"

namespace base {

class RunLoop : public std::enable_shared_from_this<RunLoop> {
  struct Key {};

 public:
  using Task = std::function<void()>;
  enum Events : unsigned { kReadable = 1, kWritable = 2, kError = 4 };
  // Receives the descriptor and the Events bits that are ready.
  using FdCallback = std::function<void(int fd, unsigned events)>;
  using WatchId = std::uint64_t;
  // What the loop is doing: its default mode, or following a finger (a scroll view
  // being dragged). Calls made for the default mode only wait while it tracks;
  // everything else runs in every mode.
  enum class Mode { Default, Tracking };
  enum class CallModes { Common, DefaultOnly };

  RunLoop(Key, std::thread::id owner);
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The calling thread's loop, created on first use.
  static RunLoop& current();
  static std::shared_ptr<RunLoop> currentRef();
  // The main loop: the loop of the process's initial thread unless setMain chose another.
  static RunLoop& main();
  static std::shared_ptr<RunLoop> mainRef();
  static void setMain(std::shared_ptr<RunLoop> loop);
  static bool isMainThread() { return main().isCurrent(); }
  // Wakes every live loop so it re-reads the clock (used by the manual clock).
  static void wakeAll();

  bool isCurrent() const { return owner_ == std::this_thread::get_id(); }

  // Thread-safe. Tasks run in the order posted, on a later turn.
  void post(Task task);

  Timer addTimer(double seconds, Task callback, bool repeats = false);
  Timer addTimer(Clock::Duration delay, Task callback, bool repeats = false);
  void cancelTimer(const std::shared_ptr<Timer::State>& state);

  // A one-shot call after `delay` seconds (0: next turn) that its owner can cancel,
  // optionally only the calls under one name. Thread-safe.
  void callLater(const void* owner, double delay, Task task, std::string name = {},
                 CallModes modes = CallModes::Common);
  void cancelCalls(const void* owner);
  void cancelCalls(const void* owner, std::string_view name);
  bool hasPendingCalls(const void* owner) const;
  bool hasPendingCalls(const void* owner, std::string_view name) const;

  Mode mode() const;
  // Thread-safe; going back to the default mode wakes the loop for the calls that waited.
  void setMode(Mode mode);

  // Calls back on this loop's thread while `fd` is ready for `events`. A descriptor
  // that turns out to be invalid is reported once with kError and dropped.
  WatchId watchFd(int fd, unsigned events, FdCallback callback);
  void unwatchFd(WatchId id);

  // Runs turns until stop(). A stop() that comes before run() makes it return at once.
  void run();
  // Runs one turn, waiting up to `maxWaitSeconds` (real time) for something to do;
  // a negative wait waits without limit. Answers whether anything ran.
  bool runOnce(double maxWaitSeconds = 0);
  // Tests: runs turns on the calling thread (which must own this loop) until
  // `predicate` holds or `timeoutSeconds` of real time have passed. The manual
  // clock never moves by itself here. Answers whether the predicate held.
  bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds = 5.0);
  // Runs turns without waiting until nothing is ready. Answers how many turns did work.
  int runUntilIdle();
  // When the loop next has work of its own: now when tasks are posted, else the
  // deadline of the earliest timer or delayed call that may run in the present mode
  // (it may have passed); none when it only waits for descriptors.
  std::optional<Clock::TimePoint> nextWork() const;
  // Thread-safe: makes run() return after the current turn.
  void stop();
  // Thread-safe: interrupts a wait.
  void wakeUp();
  // For a loop driven from another poller: readable once work is posted or a timer
  // added; the loop's next turn drains it.
  int wakeFd() const { return wakeFd_; }

 private:
  struct Watch {
    int fd;
    unsigned events;
    std::shared_ptr<const FdCallback> callback;
  };
  using TimerKey = std::pair<Clock::TimePoint, std::uint64_t>;

  static std::shared_ptr<RunLoop> initialLoop();
  Timer schedule(Clock::Duration delay, Task callback, bool repeats, const void* owner, std::string name,
                 bool defaultModeOnly = false);
  // Whether a timer may fire in the loop's present mode (mutex held).
  bool runnableLocked(const Timer::State& state) const;
  // The deadline of the earliest timer that may fire in the present mode (mutex held).
  std::optional<Clock::TimePoint> nextDeadlineLocked() const;
  void insertLocked(const std::shared_ptr<Timer::State>& state);
  void unlistLocked(Timer::State& state);
  // Cancels the state (mutex held): out of the timers and the owner's list, its
  // callback handed to `dropped` to be released after the lock.
  void cancelLocked(Timer::State& state, std::vector<std::shared_ptr<const Task>>& dropped);
  bool runDueTimers(std::uint64_t turnStartSeq);
  bool runTasks();
  bool pollOnce(Clock::Duration wait, bool waitForever);

  const std::thread::id owner_;
  int wakeFd_ = -1;
  mutable std::mutex mutex_;
  std::deque<Task> tasks_;
  std::map<TimerKey, std::shared_ptr<Timer::State>> timers_;
  // Delayed calls by owner, from scheduling until they run or are cancelled (also
  // while their turn has taken them out of timers_), so that an owner going away
  // finds its own calls without looking at anyone else's.
  std::unordered_map<const void*, std::vector<std::shared_ptr<Timer::State>>> calls_;
  std::map<WatchId, Watch> watches_;
  std::uint64_t nextSeq_ = 1;
  WatchId nextWatch_ = 1;
  bool stopRequested_ = false;
  Mode mode_ = Mode::Default;
};

}  // namespace base
