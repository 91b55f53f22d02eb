/*
 * Routes tasks by queue kind: main work goes to the main run loop, serial work to the queue's own
 * thread, and global work to a pool of four threads sharing one deque. Delayed work takes the same
 * routes through run loop timers, except that the global queue needs a separate timer thread,
 * which hands each due task to the pool. The pool, the timer thread and the two shared queues are
 * created on first use, and the pool and timer thread register their own shutdown at that point.
 */
#include "platform/base/DispatchQueue.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Lifetime.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/Thread.h"

namespace base {

// The global queue's workers: a shared FIFO drained by a few threads.
struct DispatchQueue::Pool {
  static constexpr int kWorkers = 4;

  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Task> tasks;
  std::vector<std::thread> workers;
  bool stopping = false;

  // The threads start in the constructor body, when the mutex, the deque and the flag are already
  // initialised, so work() can use them at once.
  Pool() {
    for (int i = 0; i < kWorkers; ++i) {
      workers.emplace_back([this] { work(); });
      ::pthread_setname_np(workers.back().native_handle(), "dispatch-global");
    }
  }

  void push(Task task) {
    {
      std::lock_guard lock(mutex);
      if (stopping && workers.empty()) return;  // the workers have ended
      tasks.push_back(std::move(task));
    }
    ready.notify_one();
  }

  void work() {
    isWorker() = true;
    for (;;) {
      Task task;
      {
        std::unique_lock lock(mutex);
        // Waking for stopping alone is not the end: a worker returns only when the deque is empty
        // too, so tasks already queued still run.
        ready.wait(lock, [this] { return !tasks.empty() || stopping; });
        if (tasks.empty()) return;  // stopping, and nothing left
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      // Runs with the mutex released, so workers can run tasks side by side and a task may itself
      // queue more work. Tasks start in FIFO order but may end in any order.
      task();
    }
  }

  // At exit: the queued work (and what it queues meanwhile) runs to its end, then
  // the workers end.
  void finish() {
    std::vector<std::thread> ending;
    {
      std::lock_guard lock(mutex);
      stopping = true;
      // Taking the threads out under the lock lets the joins below run without it; workers need
      // the mutex to drain the deque. A second call finds no threads to join.
      ending.swap(workers);
    }
    ready.notify_all();
    for (auto& t : ending) t.join();
    std::lock_guard lock(mutex);
    tasks.clear();  // posted after the last worker looked
  }

  static bool& isWorker() {
    thread_local bool worker = false;
    return worker;
  }
};

namespace {

DispatchQueue::Pool& pool();

// The timer thread of the global queue's after(); its timers that have not fired
// by the end of the process are dropped.
Thread& timerThread() {
  static Singleton<Thread> t([] {
    auto* thread = new Thread("dispatch-timer");
    thread->start();
    Lifetime::atExit(Lifetime::Stage::Workers, [thread] { thread->stop(); });
    return thread;
  });
  return *t;
}

DispatchQueue::Pool& pool() {
  static Singleton<DispatchQueue::Pool> p([] {
    auto* made = new DispatchQueue::Pool;
    Lifetime::atExit(Lifetime::Stage::Workers, [made] { made->finish(); });
    return made;
  });
  return *p;
}

}  // namespace

DispatchQueue::DispatchQueue(Kind kind, std::string label) : kind_(kind), label_(std::move(label)) {
  // Only serial queues get a thread; for the other kinds thread_ stays null, which is why finish()
  // and the destructor test it.
  if (kind_ == Kind::Serial) {
    thread_ = std::make_unique<Thread>(label_);
    thread_->start();
  }
}

DispatchQueue::~DispatchQueue() {
  if (thread_) thread_->finish();
}

DispatchQueue& DispatchQueue::main() {
  static Singleton<DispatchQueue> q([] { return new DispatchQueue(Kind::Main, "main"); });
  return *q;
}

DispatchQueue& DispatchQueue::global() {
  static Singleton<DispatchQueue> q([] { return new DispatchQueue(Kind::Global, "global"); });
  return *q;
}

std::shared_ptr<DispatchQueue> DispatchQueue::processWideSerial(std::string label) {
  auto queue = serial(std::move(label));
  std::weak_ptr<DispatchQueue> weak = queue;
  // The weak pointer keeps this hook from prolonging the queue's life. If the last owner lets go
  // earlier, the destructor has already finished the thread and the hook does nothing.
  Lifetime::atExit(Lifetime::Stage::Workers, [weak] {
    if (auto q = weak.lock()) q->finish();
  });
  return queue;
}

void DispatchQueue::finish() {
  if (thread_) thread_->finish();
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
  // The constructor is private, which rules out std::make_shared.
  return std::shared_ptr<DispatchQueue>(new DispatchQueue(Kind::Serial, std::move(label)));
}

void DispatchQueue::async(Task task) {
  // Calling an empty std::function throws, so an empty task is dropped here, before it can reach a
  // worker.
  if (!task) return;
  switch (kind_) {
    case Kind::Main:
      RunLoop::main().post(std::move(task));
      break;
    case Kind::Global:
      pool().push(std::move(task));
      break;
    case Kind::Serial:
      thread_->post(std::move(task));
      break;
  }
}

void DispatchQueue::after(double seconds, Task task) {
  if (!task) return;
  switch (kind_) {
    case Kind::Main:
      RunLoop::main().addTimer(seconds, std::move(task));
      break;
    case Kind::Global:
      // The timer thread only passes the task on, so a slow task does not hold up other timers,
      // and isCurrent() is true while it runs.
      timerThread().runLoop()->addTimer(seconds,
                                        [task = std::move(task)]() mutable { pool().push(std::move(task)); });
      break;
    case Kind::Serial:
      thread_->runLoop()->addTimer(seconds, std::move(task));
      break;
  }
}

bool DispatchQueue::isCurrent() const {
  switch (kind_) {
    case Kind::Main:
      return RunLoop::isMainThread();
    case Kind::Global:
      // The flag is per thread and set by each pool worker, so it tells that the caller is on one
      // of them, not which one. The timer thread does not set it.
      return Pool::isWorker();
    case Kind::Serial:
      return thread_->runLoop()->isCurrent();
  }
  return false;
}

}  // namespace base
