#pragma once

// While somebody is signed in, asks the server every 30 s whether the home feed
// has items newer than the newest one held, keeps the answer in hasNewDynamic()
// and posts "DYNAMIC_MANAGER_CHECK_NEW_NOTIFICATION" after every answer (the left
// menu marks its feed row then). Started once at launch; signing out only makes
// each check do nothing. Main thread.

#include <memory>

#include "core/ZEDataObserver.h"
#include "platform/base/Object.h"

class ZADynamicCheckNewManager : public base::Object, public ZEDataObserver {
 public:
  static constexpr const char* kNotification = "DYNAMIC_MANAGER_CHECK_NEW_NOTIFICATION";
  static constexpr double kInterval = 30.0;

  static ZADynamicCheckNewManager& sharedInstance();
  static std::shared_ptr<ZADynamicCheckNewManager> sharedRef();

  ~ZADynamicCheckNewManager() override;

  // One check now, then one every 30 s; starting again keeps a single schedule.
  void startCheckNewDynamicLoopService();
  void stopCheckNewDynamicLoopService();
  bool hasNewDynamic() const { return hasNewDynamic_; }

  void loopCheckNewDynamic();
  void checkNewDynamic();

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

 private:
  bool hasNewDynamic_ = false;
};
