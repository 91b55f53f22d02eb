#pragma once

// The kernel's memory-pressure notice (PSI) as the phone's memory warning: where
// the kernel offers "/proc/pressure/memory", a trigger is set on it and, each time
// tasks have stalled on memory for long enough, the application receives a memory
// warning on the main run loop. A thread waits for the notice, so an idle client
// spends nothing on it. Without the file, or where the kernel refuses the
// trigger, nothing is watched.

#include <atomic>
#include <string>
#include <thread>

namespace ui {

class MemoryPressureMonitor {
 public:
  static constexpr const char* kPath = "/proc/pressure/memory";
  // Tasks stalled on memory for 150 ms within 2 s (unprivileged triggers need a
  // window that is a whole multiple of 2 s).
  static constexpr const char* kTrigger = "some 150000 2000000";

  MemoryPressureMonitor() = default;
  ~MemoryPressureMonitor() { stop(); }
  MemoryPressureMonitor(const MemoryPressureMonitor&) = delete;
  MemoryPressureMonitor& operator=(const MemoryPressureMonitor&) = delete;

  // Answers whether the notice is watched.
  bool start(const std::string& path = kPath);
  void stop();
  bool isWatching() const { return thread_.joinable(); }
  // Notices seen so far.
  int notices() const { return notices_.load(); }

 private:
  void wait(int fd, int stopFd);

  std::thread thread_;
  int stopFd_ = -1;
  std::atomic<int> notices_{0};
};

}  // namespace ui
