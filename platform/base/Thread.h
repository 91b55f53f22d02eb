#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/base/RunLoop.h"

namespace base {

// A named thread that runs its own RunLoop until stopped. Tasks posted before
// start() are dropped; tasks still queued when stop() takes effect are dropped too.
class Thread {
 public:
  explicit Thread(std::string name);
  ~Thread();  // stops and joins
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the thread and returns once its run loop exists. Answers false when
  // already started.
  bool start();
  // Stops the loop after its current turn and joins. Called on the thread itself it
  // stops the loop and lets the thread finish on its own.
  void stop();
  // Like stop(), but runs the tasks already posted first.
  void finish();
  bool isRunning() const { return thread_.joinable(); }

  // Thread-safe post to the thread's loop.
  void post(RunLoop::Task task);
  // The thread's loop (null before start); keeps working as a handle after stop.
  const std::shared_ptr<RunLoop>& runLoop() const { return loop_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::shared_ptr<RunLoop> loop_;
  std::thread thread_;
};

}  // namespace base
