#include "friends/FriendPollers.h"

#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"

TAVELO_REGISTER_SHARED_CLASS(ZAFriendNumberManager, shareInstance);
TAVELO_REGISTER_SHARED_CLASS(ZACheckBirthFriendManager, shareInstance);

// Main thread only, as every caller is.
std::shared_ptr<ZAFriendNumberManager> ZAFriendNumberManager::shareInstance() {
  static auto* instance =
      new std::shared_ptr<ZAFriendNumberManager>(std::make_shared<ZAFriendNumberManager>());
  return *instance;
}

std::shared_ptr<ZACheckBirthFriendManager> ZACheckBirthFriendManager::shareInstance() {
  static auto* instance =
      new std::shared_ptr<ZACheckBirthFriendManager>(std::make_shared<ZACheckBirthFriendManager>());
  return *instance;
}

ZAPollingManager::~ZAPollingManager() { stop(); }

void ZAPollingManager::stop() { base::RunLoop::main().cancelCalls(this); }

void ZAPollingManager::loop() {
  check();
  stop();
  base::RunLoop::main().callLater(this, kInterval, base::weakly(this, [](ZAPollingManager& m) { m.loop(); }));
}

void ZAPollingManager::check() {
  auto self = shared_from_this();
  ZEEngine::sharedInstance().addTask(ZETask::createWithSender(self, category_, 0, ZEBaseData::signedInUid()));
  ZEEngine::sharedInstance().addDataObserver(std::dynamic_pointer_cast<ZEDataObserver>(self), category_);
}

void ZAPollingManager::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (task && task->dataCategory().text() == category_)
    base::NotificationCenter::defaultCenter().post(notification_);
}

void ZAFriendNumberManager::perform(std::string_view operation, const base::Value&) {
  if (operation == "startCheckFriendNumberState")
    startCheckFriendNumberState();
  else if (operation == "stopCheckFriendNumberState")
    stopCheckFriendNumberState();
}

void ZACheckBirthFriendManager::perform(std::string_view operation, const base::Value&) {
  if (operation == "startCheckBirthFriend")
    startCheckBirthFriend();
  else if (operation == "stopCheckBirthFriend")
    stopCheckBirthFriend();
}
