/*
 * Runs a RunLoop on a thread of its own and hands that loop to the starter through a promise.
 * stop() and finish() differ only in how the loop is told to end; both then join, or detach when
 * called on the thread itself, which cannot join itself.
 */
#include "platform/base/Thread.h"

#include <pthread.h>

#include <future>

namespace base {

Thread::Thread(std::string name) : name_(std::move(name)) {}

Thread::~Thread() { stop(); }

bool Thread::start() {
  if (thread_.joinable()) return false;
  std::promise<std::shared_ptr<RunLoop>> ready;
  auto future = ready.get_future();
  // The thread holds only its loop, never `this`, so a detached finish is safe.
  thread_ = std::thread([name = name_, ready = std::move(ready)]() mutable {
    ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
    auto loop = RunLoop::currentRef();
    ready.set_value(loop);
    loop->run();
  });
  // Blocks until the new thread has delivered its loop, so post() works once start() returns.
  loop_ = future.get();
  return true;
}

void Thread::stop() {
  if (!thread_.joinable()) return;
  loop_->stop();
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void Thread::finish() {
  if (!thread_.joinable()) return;
  // Posted as a task, the stop waits its turn behind earlier tasks.
  loop_->post([loop = loop_] { loop->stop(); });
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void Thread::post(RunLoop::Task task) {
  if (loop_) loop_->post(std::move(task));
}

}  // namespace base
