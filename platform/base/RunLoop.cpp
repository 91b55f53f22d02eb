#include "platform/base/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/OwnerSlots.h"
#include "platform/base/Singleton.h"

namespace base {
namespace {

// The thread that ran static initialisation is the process's initial thread.
const std::thread::id g_initialThread = std::this_thread::get_id();

// The shortest interval a repeating timer may have, so a zero interval cannot spin.
constexpr Clock::Duration kMinInterval = std::chrono::microseconds(100);
// runUntil re-checks its predicate at least this often, for conditions that change
// without waking the loop.
constexpr double kRunUntilSlice = 0.01;

struct Registry {
  std::mutex mutex;
  std::vector<RunLoop*> loops;
  std::shared_ptr<RunLoop> main;
};

// The owners with delayed calls on any loop: cancelling for an owner that has none
// (most views never make one) takes no loop's lock. Never destroyed, as loops may
// outlive static destruction.
OwnerSlots& callOwners() {
  static base::Singleton<OwnerSlots> slots;
  return *slots;
}

// The main loop as RunLoop::main() hands it out: read on every delayed call and
// cancel, so without the registry's lock. Null until the first look.
std::atomic<RunLoop*> g_main{nullptr};

Registry& registry() {
  static Singleton<Registry> r;
  return *r;
}

}  // namespace

RunLoop::RunLoop(Key, std::thread::id owner) : owner_(owner) {
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) Log::error("RunLoop: eventfd failed, errno " + std::to_string(errno));
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.loops.push_back(this);
}

RunLoop::~RunLoop() {
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase(r.loops, this);
  }
  // Timers may hold handles to themselves in their callbacks; break those cycles.
  for (auto& [key, state] : timers_) {
    state->active = false;
    state->callback.reset();
  }
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::shared_ptr<RunLoop> RunLoop::initialLoop() {
  // Other threads post to the main loop until the process ends, so it is never
  // destroyed. It registers itself in its constructor: built before taking the lock.
  static Singleton<std::shared_ptr<RunLoop>> loop(
      [] { return new std::shared_ptr<RunLoop>(std::make_shared<RunLoop>(Key{}, g_initialThread)); });
  return *loop;
}

RunLoop& RunLoop::current() { return *currentRef(); }

std::shared_ptr<RunLoop> RunLoop::currentRef() {
  // The initial thread's loop is not kept in a thread-local, which is gone while
  // that thread ends the process.
  if (std::this_thread::get_id() == g_initialThread) return initialLoop();
  thread_local std::shared_ptr<RunLoop> loop;
  if (!loop) loop = std::make_shared<RunLoop>(Key{}, std::this_thread::get_id());
  return loop;
}

RunLoop& RunLoop::main() {
  if (RunLoop* loop = g_main.load(std::memory_order_acquire)) return *loop;
  std::shared_ptr<RunLoop> loop = mainRef();
  // The registry (or the initial loop, never destroyed) keeps it alive.
  g_main.store(loop.get(), std::memory_order_release);
  return *loop;
}

std::shared_ptr<RunLoop> RunLoop::mainRef() {
  auto& r = registry();
  {
    std::lock_guard lock(r.mutex);
    if (r.main) return r.main;
  }
  return initialLoop();
}

void RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.main = std::move(loop);
  g_main.store(r.main ? r.main.get() : nullptr, std::memory_order_release);
}

void RunLoop::wakeAll() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  for (RunLoop* loop : r.loops) loop->wakeUp();
}

void RunLoop::wakeUp() {
  if (wakeFd_ < 0) return;
  std::uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
}

void RunLoop::post(Task task) {
  if (!task) return;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wakeUp();
}

Timer RunLoop::addTimer(double seconds, Task callback, bool repeats) {
  return addTimer(Clock::toDuration(seconds), std::move(callback), repeats);
}

Timer RunLoop::addTimer(Clock::Duration delay, Task callback, bool repeats) {
  return schedule(delay, std::move(callback), repeats, nullptr, {});
}

Timer RunLoop::schedule(Clock::Duration delay, Task callback, bool repeats, const void* owner,
                        std::string name, bool defaultModeOnly) {
  auto state = std::make_shared<Timer::State>();
  if (delay < Clock::Duration::zero()) delay = Clock::Duration::zero();
  state->loop = weak_from_this();
  state->repeats = repeats;
  state->interval = repeats ? std::max(delay, kMinInterval) : delay;
  state->callback = std::make_shared<const Task>(std::move(callback));
  state->owner = owner;
  state->name = std::move(name);
  state->defaultModeOnly = defaultModeOnly;
  state->deadline = Clock::now() + delay;
  {
    std::lock_guard lock(mutex_);
    insertLocked(state);
  }
  wakeUp();
  return Timer(state);
}

void RunLoop::insertLocked(const std::shared_ptr<Timer::State>& state) {
  state->seq = nextSeq_++;
  state->scheduled = true;
  timers_.emplace(TimerKey{state->deadline, state->seq}, state);
  if (state->owner && state->listed == Timer::State::kNotListed) {
    auto [it, added] = calls_.try_emplace(state->owner);
    if (added) callOwners().added(state->owner);
    auto& list = it->second;
    state->listed = list.size();
    list.push_back(state);
  }
}

void RunLoop::unlistLocked(Timer::State& state) {
  if (state.listed == Timer::State::kNotListed) return;
  auto it = calls_.find(state.owner);
  if (it != calls_.end()) {
    auto& list = it->second;
    const std::size_t at = state.listed;
    if (at + 1 < list.size()) {
      list[at] = std::move(list.back());
      list[at]->listed = at;
    }
    list.pop_back();
    if (list.empty()) {
      calls_.erase(it);
      callOwners().removed(state.owner);
    }
  }
  state.listed = Timer::State::kNotListed;
}

void RunLoop::cancelLocked(Timer::State& state, std::vector<std::shared_ptr<const Task>>& dropped) {
  state.active = false;
  if (state.scheduled) {
    timers_.erase(TimerKey{state.deadline, state.seq});
    state.scheduled = false;
  }
  if (state.callback) dropped.push_back(std::move(state.callback));
}

void RunLoop::cancelTimer(const std::shared_ptr<Timer::State>& state) {
  std::vector<std::shared_ptr<const Task>> dropped;  // released after the lock: captures may call back in
  std::lock_guard lock(mutex_);
  cancelLocked(*state, dropped);
  unlistLocked(*state);
}

void RunLoop::callLater(const void* owner, double delay, Task task, std::string name, CallModes modes) {
  schedule(Clock::toDuration(delay), std::move(task), false, owner, std::move(name),
           modes == CallModes::DefaultOnly);
}

RunLoop::Mode RunLoop::mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

void RunLoop::setMode(Mode mode) {
  {
    std::lock_guard lock(mutex_);
    if (mode_ == mode) return;
    mode_ = mode;
  }
  wakeUp();
}

bool RunLoop::runnableLocked(const Timer::State& state) const {
  return !state.defaultModeOnly || mode_ == Mode::Default;
}

void RunLoop::cancelCalls(const void* owner) {
  if (!owner || !callOwners().mayHold(owner)) return;
  std::vector<std::shared_ptr<const Task>> dropped;
  std::vector<std::shared_ptr<Timer::State>> calls;
  std::lock_guard lock(mutex_);
  auto it = calls_.find(owner);
  if (it == calls_.end()) return;
  calls = std::move(it->second);
  calls_.erase(it);
  callOwners().removed(owner);
  for (const auto& state : calls) {
    state->listed = Timer::State::kNotListed;
    cancelLocked(*state, dropped);
  }
}

void RunLoop::cancelCalls(const void* owner, std::string_view name) {
  if (!owner || !callOwners().mayHold(owner)) return;
  std::vector<std::shared_ptr<const Task>> dropped;
  std::vector<std::shared_ptr<Timer::State>> named;
  std::lock_guard lock(mutex_);
  auto it = calls_.find(owner);
  if (it == calls_.end()) return;
  for (const auto& state : it->second)
    if (state->name == name) named.push_back(state);
  for (const auto& state : named) {
    cancelLocked(*state, dropped);
    unlistLocked(*state);
  }
}

bool RunLoop::hasPendingCalls(const void* owner) const {
  std::lock_guard lock(mutex_);
  auto it = owner ? calls_.find(owner) : calls_.end();
  if (it == calls_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [](const auto& state) { return state->scheduled; });
}

bool RunLoop::hasPendingCalls(const void* owner, std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = owner ? calls_.find(owner) : calls_.end();
  if (it == calls_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const auto& state) { return state->scheduled && state->name == name; });
}

RunLoop::WatchId RunLoop::watchFd(int fd, unsigned events, FdCallback callback) {
  WatchId id;
  {
    std::lock_guard lock(mutex_);
    id = nextWatch_++;
    watches_.emplace(id, Watch{fd, events, std::make_shared<const FdCallback>(std::move(callback))});
  }
  wakeUp();
  return id;
}

void RunLoop::unwatchFd(WatchId id) {
  std::shared_ptr<const FdCallback> dropped;
  {
    std::lock_guard lock(mutex_);
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    dropped = std::move(it->second.callback);
    watches_.erase(it);
  }
  wakeUp();
}

void RunLoop::run() {
  if (!isCurrent()) {
    Log::error("RunLoop: a loop runs only on its own thread");
    return;
  }
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopRequested_) {
        stopRequested_ = false;
        return;
      }
    }
    runOnce(-1);
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  wakeUp();
}

std::optional<Clock::TimePoint> RunLoop::nextDeadlineLocked() const {
  auto next = std::find_if(timers_.begin(), timers_.end(),
                           [this](const auto& t) { return runnableLocked(*t.second); });
  if (next == timers_.end()) return std::nullopt;
  return next->first.first;
}

std::optional<Clock::TimePoint> RunLoop::nextWork() const {
  std::lock_guard lock(mutex_);
  if (!tasks_.empty()) return Clock::now();
  return nextDeadlineLocked();
}

bool RunLoop::runOnce(double maxWaitSeconds) {
  if (!isCurrent()) {
    Log::error("RunLoop: a loop runs only on its own thread");
    return false;
  }
  bool forever = maxWaitSeconds < 0;
  Clock::Duration wait = forever ? Clock::Duration::zero() : Clock::toDuration(maxWaitSeconds);
  std::uint64_t turnStartSeq;
  {
    std::lock_guard lock(mutex_);
    turnStartSeq = nextSeq_;
    if (!tasks_.empty() || stopRequested_) {
      wait = Clock::Duration::zero();
      forever = false;
    } else if (auto deadline = nextDeadlineLocked()) {
      auto untilDue = *deadline - Clock::now();
      if (untilDue <= Clock::Duration::zero()) {
        wait = Clock::Duration::zero();
        forever = false;
      } else if (!Clock::isManual() && (forever || untilDue < wait)) {
        // On the manual clock only an advance (which wakes us) can make a timer due.
        wait = untilDue;
        forever = false;
      }
    }
  }
  bool worked = pollOnce(wait, forever);
  worked |= runTasks();
  worked |= runDueTimers(turnStartSeq);
  return worked;
}

bool RunLoop::pollOnce(Clock::Duration wait, bool waitForever) {
  std::vector<pollfd> fds;
  std::vector<WatchId> ids;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, w] : watches_) {
      short ev = 0;
      if (w.events & kReadable) ev |= POLLIN;
      if (w.events & kWritable) ev |= POLLOUT;
      fds.push_back(pollfd{w.fd, ev, 0});
      ids.push_back(id);
    }
  }
  fds.push_back(pollfd{wakeFd_, POLLIN, 0});
  timespec ts{};
  if (!waitForever) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
  }
  int n = ::ppoll(fds.data(), fds.size(), waitForever ? nullptr : &ts, nullptr);
  if (n <= 0) return false;
  if (fds.back().revents & POLLIN) {
    std::uint64_t count;
    while (::read(wakeFd_, &count, sizeof count) > 0) {
    }
  }
  bool worked = false;
  for (std::size_t i = 0; i + 1 < fds.size(); ++i) {
    short re = fds[i].revents;
    if (!re) continue;
    unsigned events = 0;
    if (re & POLLIN) events |= kReadable;
    if (re & POLLOUT) events |= kWritable;
    if (re & (POLLERR | POLLHUP | POLLNVAL)) events |= kError;
    std::shared_ptr<const FdCallback> callback;
    {
      std::lock_guard lock(mutex_);
      auto it = watches_.find(ids[i]);
      if (it == watches_.end()) continue;  // unwatched by an earlier callback this turn
      callback = it->second.callback;
      if (re & POLLNVAL) watches_.erase(it);
    }
    (*callback)(fds[i].fd, events);
    worked = true;
  }
  return worked;
}

bool RunLoop::runTasks() {
  std::deque<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
  }
  for (auto& task : batch) task();
  return !batch.empty();
}

bool RunLoop::runDueTimers(std::uint64_t turnStartSeq) {
  std::vector<std::shared_ptr<Timer::State>> due;
  {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) return false;
    auto now = Clock::now();
    for (auto it = timers_.begin(); it != timers_.end() && it->first.first <= now;) {
      // Scheduled during this turn: a later turn. Default-mode calls wait while tracking.
      if (it->second->seq >= turnStartSeq || !runnableLocked(*it->second)) {
        ++it;
        continue;
      }
      auto state = std::move(it->second);
      it = timers_.erase(it);
      state->scheduled = false;
      if (state->repeats) {
        // Keep the phase; fire once for any ticks missed.
        auto behind = now - state->deadline;
        state->deadline += state->interval * (behind / state->interval + 1);
      }
      due.push_back(std::move(state));
    }
    // Reschedule repeaters before running anything, so a callback can cancel them.
    for (auto& state : due) {
      if (state->repeats && state->active) insertLocked(state);
    }
    if (due.empty()) return false;
  }
  // Calls of the batch stay listed by owner until they run, so an owner that goes
  // away during the turn cancels those not run yet.
  for (auto& state : due) {
    std::shared_ptr<const Task> callback;
    {
      std::lock_guard lock(mutex_);
      if (!state->active) continue;  // cancelled by an earlier callback this turn
      callback = state->repeats ? state->callback : std::move(state->callback);
      if (!state->repeats) {
        state->active = false;
        unlistLocked(*state);
      }
    }
    if (callback && *callback) (*callback)();
  }
  return true;
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
  if (!isCurrent()) {
    Log::error("RunLoop: runUntil on a loop of another thread");
    return predicate();
  }
  using Real = std::chrono::steady_clock;
  auto end =
      Real::now() + std::chrono::duration_cast<Real::duration>(std::chrono::duration<double>(timeoutSeconds));
  for (;;) {
    if (predicate()) return true;
    auto left = std::chrono::duration<double>(end - Real::now()).count();
    if (left <= 0) return false;
    runOnce(std::min(left, kRunUntilSlice));
  }
}

int RunLoop::runUntilIdle() {
  int turns = 0;
  // The cap only guards against work that keeps re-posting itself forever.
  while (turns < 100000 && runOnce(0)) ++turns;
  return turns;
}

}  // namespace base
