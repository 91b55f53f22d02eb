/*
 * Runs two repeating refreshes on one base class. loop asks for a refresh through check and arms
 * its own next call; the answer arrives in requestSuccessForTask, which posts the manager's
 * notification.
 */
#include "friends/FriendPollers.h"

#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"

TAVELO_REGISTER_SHARED_CLASS(ZAFriendNumberManager, shareInstance);
TAVELO_REGISTER_SHARED_CLASS(ZACheckBirthFriendManager, shareInstance);

TAVELO_SHARED_INSTANCE(ZAFriendNumberManager, shareInstance)
TAVELO_SHARED_INSTANCE(ZACheckBirthFriendManager, shareInstance)

ZAPollingManager::~ZAPollingManager() { stop(); }

// Drops the pending step only. A request already handed to the engine goes on, so its answer can
// still post the notification after a stop.
void ZAPollingManager::stop() { base::RunLoop::main().cancelCalls(this); }

void ZAPollingManager::loop() {
  check();
  // Cancelling before arming keeps a single chain: a second start would otherwise leave two
  // pending steps, each renewing itself every 6 seconds.
  stop();
  base::RunLoop::main().callLater(this, kInterval, base::weakly(this, [](ZAPollingManager& m) { m.loop(); }));
}

void ZAPollingManager::check() {
  ZEEngine::sharedInstance().addTask(
      ZETask::createWithSender(shared_from_this(), category_, 0, ZEBaseData::signedInUid()));
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), category_);
}

void ZAPollingManager::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // Answers of other categories are ignored, as is a null task.
  if (task && task->dataCategory().text() == category_)
    base::NotificationCenter::defaultCenter().post(notification_);
}

// Unknown operations do nothing, and the argument is not used.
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
