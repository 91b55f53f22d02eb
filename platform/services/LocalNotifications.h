#pragma once

// The application's scheduled local notifications. They are kept in the data
// folder (LocalNotifications.plist), so they outlive the process. While the client
// runs and delivery is on, each one is delivered when its date comes: shown
// through the desktop's notification service when a session bus exists, and
// recorded in the data folder (DeliveredNotifications.plist) otherwise.
//
// A notification with a time zone follows the wall clock: its date is the wall
// time it had in that zone, read again in the device's zone of the moment.

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Date.h"
#include "platform/base/Timer.h"

namespace services {

struct LocalNotification {
  static constexpr const char* kDefaultSound = "default";

  base::Date fireDate;
  std::optional<std::string> timeZone;
  std::string alertBody;
  std::string soundName;

  // When it is due on the device now.
  base::Date effectiveFireDate() const;
  bool operator==(const LocalNotification&) const = default;
};

class LocalNotifications {
 public:
  static LocalNotifications& shared();

  // What is scheduled, in the order it was scheduled.
  std::vector<LocalNotification> scheduled() const;
  bool schedule(const std::vector<LocalNotification>& notifications);
  bool schedule(const LocalNotification& notification) { return schedule(std::vector{notification}); }
  // Cancels every scheduled notification of the application.
  bool cancelAll();

  // Delivers everything due at `now` and drops it from the schedule; answers how
  // many were delivered.
  int deliverDue(base::Date now);
  // The deliveries recorded because no notification service was there.
  std::vector<LocalNotification> recorded() const;

  // Delivery on the calling thread's run loop, checked each `interval` seconds.
  void startDelivering(double interval = 30);
  void stopDelivering();

 private:
  LocalNotifications() = default;
  bool show(const LocalNotification& notification);
  base::Timer timer_;
};

}  // namespace services
