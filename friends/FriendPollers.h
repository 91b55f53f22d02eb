#pragma once

// The two background polls that start-up runs from launch until the process ends,
// signed in or not: every 6 seconds the friend list (ZAFriendNumberManager, for the
// left menu's online count) and the birthday list (ZACheckBirthFriendManager, for
// its birthday hint) are refreshed. Each manager posts its notification after every
// successful answer of its category, whoever asked for it. A poll that is still
// running when the next one is due is joined by it, not sent twice.

#include <memory>
#include <string>
#include <string_view>

#include "core/ZEDataObserver.h"
#include "core/ZENamedService.h"

class ZAPollingManager : public ZENamedService, public ZEDataObserver {
 public:
  static constexpr double kInterval = 6.0;

  // One refresh at once, then one every kInterval seconds on the main run loop.
  void start() { loop(); }
  // Cancels the pending step.
  void stop();
  // One step: a refresh, and the next step armed (at most one is ever pending).
  void loop();
  // One refresh of the signed-in user's list (id 0 when nobody is signed in).
  void check();

  const std::string& category() const { return category_; }
  const std::string& notification() const { return notification_; }

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

 protected:
  ZAPollingManager(std::string category, std::string notification)
      : category_(std::move(category)), notification_(std::move(notification)) {}
  ~ZAPollingManager() override;

 private:
  std::string category_;
  std::string notification_;
};

class ZAFriendNumberManager : public ZAPollingManager {
 public:
  static std::shared_ptr<ZAFriendNumberManager> shareInstance();
  ZAFriendNumberManager() : ZAPollingManager("ZAMyFriendListData", "CHECK_FRIEND_ONLINE_NUMBER") {}

  void startCheckFriendNumberState() { start(); }
  void stopCheckFriendNumberState() { stop(); }
  // "startCheckFriendNumberState", "stopCheckFriendNumberState".
  void perform(std::string_view operation, const base::Value& argument) override;
};

class ZACheckBirthFriendManager : public ZAPollingManager {
 public:
  static std::shared_ptr<ZACheckBirthFriendManager> shareInstance();
  ZACheckBirthFriendManager() : ZAPollingManager("ZABirthFriendData", "CHECK_BIRTH_FRIEND") {}

  void startCheckBirthFriend() { start(); }
  void stopCheckBirthFriend() { stop(); }
  // "startCheckBirthFriend", "stopCheckBirthFriend".
  void perform(std::string_view operation, const base::Value& argument) override;
};
