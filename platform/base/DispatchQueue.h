#pragma once

// Queues of work in the style of the platform's dispatch: the main queue runs on
// the main run loop, the global queue on a small pool of worker threads, and each
// serial queue on its own thread, one task at a time in FIFO order.
// after() follows Clock, so a manual clock drives delayed work in tests.
// At the end of the process (Lifetime's worker stage) the global queue runs the
// work already queued and its threads end; later work is dropped.

#include <functional>
#include <memory>
#include <string>

namespace base {

class Thread;

class DispatchQueue {
 public:
  using Task = std::function<void()>;
  enum class Kind { Main, Global, Serial };

  static DispatchQueue& main();
  static DispatchQueue& global();
  // A new serial queue with its own worker thread. Destroying it runs the tasks
  // already queued, then ends the thread; pending after() calls are dropped.
  static std::shared_ptr<DispatchQueue> serial(std::string label);
  // A serial queue that lives as long as the process: at exit it runs the tasks
  // already queued and ends its thread with the other workers (see Lifetime.h).
  static std::shared_ptr<DispatchQueue> processWideSerial(std::string label);

  ~DispatchQueue();
  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;

  // Thread-safe.
  void async(Task task);
  void after(double seconds, Task task);

  Kind kind() const { return kind_; }
  const std::string& label() const { return label_; }
  // True on a thread that runs this queue's tasks.
  bool isCurrent() const;
  // Serial queues: runs the tasks already queued, then ends the thread; later tasks
  // are dropped.
  void finish();

  struct Pool;

 private:
  DispatchQueue(Kind kind, std::string label);

  Kind kind_;
  std::string label_;
  std::unique_ptr<Thread> thread_;  // serial queues
};

}  // namespace base
