#pragma once

// Reachability of the internet: not reachable, reachable over a mobile data
// network, or over Wi-Fi (any other local network counts as Wi-Fi). A started
// notifier re-checks the system on its run loop whenever the kernel reports a
// change of links or addresses (every few seconds where it cannot listen) and
// announces every change as "NetworkReachabilityChangedNotification" with the
// monitor as the object. Tests pin the status with setStatusOverride().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/base/Object.h"
#include "platform/base/Timer.h"

namespace base {

class RunLoop;

class Reachability : public Object {
 public:
  enum Status { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
  static constexpr const char* kChangedNotification = "NetworkReachabilityChangedNotification";

  // The shared monitor of the internet connection.
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();

  ~Reachability() override { stopNotifier(); }

  Status currentReachabilityStatus() const;
  bool isReachable() const { return currentReachabilityStatus() != NotReachable; }

  // Starts watching on the calling thread's run loop; true when watching.
  bool startNotifier();
  void stopNotifier();

  // Tests: a fixed status instead of the system's (nothing: back to the system).
  // A change is announced at once by every started monitor.
  static void setStatusOverride(std::optional<Status> status);

  // What the system says now, from its interfaces.
  static Status systemStatus();

 private:
  void check();

  // Listens to the kernel's link and address changes; false when it cannot.
  bool listen();

  Status last_ = NotReachable;
  bool started_ = false;
  Timer timer_;
  int changes_ = -1;  // the kernel's change reports
  std::weak_ptr<RunLoop> changesLoop_;
  std::uint64_t changesWatch_ = 0;
};

}  // namespace base
