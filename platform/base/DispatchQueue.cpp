#include "platform/base/DispatchQueue.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/base/Thread.h"

namespace base {

// The global queue's workers: a shared FIFO drained by a few threads.
struct DispatchQueue::Pool {
  static constexpr int kWorkers = 4;

  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Task> tasks;
  std::vector<std::thread> workers;

  Pool() {
    for (int i = 0; i < kWorkers; ++i) {
      workers.emplace_back([this] { work(); });
      ::pthread_setname_np(workers.back().native_handle(), "dispatch-global");
    }
  }

  void push(Task task) {
    {
      std::lock_guard lock(mutex);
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
        ready.wait(lock, [this] { return !tasks.empty(); });
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task();
    }
  }

  static bool& isWorker() {
    thread_local bool worker = false;
    return worker;
  }
};

namespace {

// The global pool and its timer thread live for the whole process (never joined).
DispatchQueue::Pool& pool() {
  static auto* p = new DispatchQueue::Pool;
  return *p;
}

RunLoop& timerLoop() {
  static Thread* t = [] {
    auto* thread = new Thread("dispatch-timer");
    thread->start();
    return thread;
  }();
  return *t->runLoop();
}

}  // namespace

DispatchQueue::DispatchQueue(Kind kind, std::string label) : kind_(kind), label_(std::move(label)) {
  if (kind_ == Kind::Serial) {
    thread_ = std::make_unique<Thread>(label_);
    thread_->start();
  }
}

DispatchQueue::~DispatchQueue() {
  if (thread_) thread_->finish();
}

DispatchQueue& DispatchQueue::main() {
  static auto* q = new DispatchQueue(Kind::Main, "main");
  return *q;
}

DispatchQueue& DispatchQueue::global() {
  static auto* q = new DispatchQueue(Kind::Global, "global");
  return *q;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
  return std::shared_ptr<DispatchQueue>(new DispatchQueue(Kind::Serial, std::move(label)));
}

void DispatchQueue::async(Task task) {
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
      timerLoop().addTimer(seconds, [task = std::move(task)]() mutable { pool().push(std::move(task)); });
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
      return Pool::isWorker();
    case Kind::Serial:
      return thread_->runLoop()->isCurrent();
  }
  return false;
}

}  // namespace base
