#pragma once

// The reminders that call a user back while the client is not used: a Sunday
// reminder for the coming weeks and a series of come-back reminders, scheduled
// when the client goes to the background and cancelled when it comes back.
// Reached by name ("startWork", "cleanLocalPush") from the application delegate.

#include <memory>
#include <string>
#include <vector>

#include "core/ZENamedService.h"
#include "platform/services/LocalNotifications.h"

class ZALocalPushManager : public ZENamedService {
 public:
  static std::shared_ptr<ZALocalPushManager> shardInstance();

  // Cancels every scheduled notification, then schedules the weekend and the
  // come-back reminders from the current date.
  void startWork();
  void cleanLocalPush();

  // The reminders for the given local date, weekend ones first.
  static std::vector<services::LocalNotification> reminders(const base::Date& now);

  void perform(std::string_view operation, const base::Value& argument) override;
};
