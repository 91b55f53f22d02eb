/*
 * Keeps one repeating check alive on the main run loop. Each pass builds a request from the
 * signed-in user's held feed, hands it to the engine and books the next pass. The answer returns
 * through requestSuccessForTask, which reads the stored reply, refreshes the flag and posts the
 * notification.
 */
#include "feed/ZADynamicCheckNewManager.h"

#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "feed/DynamicData.h"
#include "feed/ZADynamicCheckNewData.h"
#include "platform/base/Check.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"

TAVELO_SHARED_INSTANCE(ZADynamicCheckNewManager, sharedRef)

ZADynamicCheckNewManager& ZADynamicCheckNewManager::sharedInstance() { return *sharedRef(); }

// Drops both the waiting pass and the tasks sent in this object's name, so neither outlives it.
ZADynamicCheckNewManager::~ZADynamicCheckNewManager() {
  base::RunLoop::main().cancelCalls(this);
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
}

void ZADynamicCheckNewManager::startCheckNewDynamicLoopService() { loopCheckNewDynamic(); }

void ZADynamicCheckNewManager::stopCheckNewDynamicLoopService() { base::RunLoop::main().cancelCalls(this); }

void ZADynamicCheckNewManager::loopCheckNewDynamic() {
  checkNewDynamic();
  auto& loop = base::RunLoop::main();
  // The waiting pass is cancelled before the next is booked. Without this, a second start would
  // add another chain of checks beside the first.
  loop.cancelCalls(this);
  loop.callLater(this, kInterval, base::weakly(this, &ZADynamicCheckNewManager::loopCheckNewDynamic));
}

void ZADynamicCheckNewManager::checkNewDynamic() {
  if (!ZAConfigs::sharedInstance().logined()) return;
  std::int64_t uid = ZEBaseData::signedInUid();
  auto task = ZETask::createWithSender(shared_from_this(), ZADynamicCheckNewData::kCategory, 0, uid);
  ZEJson feed;
  if (auto data = ZEDataManager::sharedInstance().getZEDataForCategory(DynamicData::kCategory))
    feed = data->getZEJsonObjectForID(uid);
  // Entry 0 of the held list supplies the time, so the check relies on the list having its newest
  // item first.
  task->argDict()->set("lastTime",
                       feed.getJsonForKey(DynamicData::kListKey).getJsonForIndex(0).getStringForKey("ctime"));
  task->argDict()->set("sign", feed.getStringForKey("sign"));
  auto& engine = ZEEngine::sharedInstance();
  engine.addTask(task);
  engine.addDataObserver(base::sharedFrom<ZADynamicCheckNewManager>(this), ZADynamicCheckNewData::kCategory);
}

void ZADynamicCheckNewManager::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || task->dataCategory().text() != ZADynamicCheckNewData::kCategory) return;
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZADynamicCheckNewData::kCategory);
  if (!data) return;
  // Only the text "1" sets the flag; a different value clears it, so a later check can withdraw an
  // earlier mark. The notification goes out in both cases.
  hasNewDynamic_ = data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getStringForKey("hasnew") == "1";
  base::NotificationCenter::defaultCenter().post(kNotification);
}
