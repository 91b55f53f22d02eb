#include "friends/ZASendGiftManager.h"

#include "core/ZEDataRequest.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "friends/BirthdayGifts.h"
#include "friends/GiftData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/Singleton.h"

TAVELO_REGISTER_SHARED_CLASS(ZASendGiftManager, shareInstance);

TAVELO_SHARED_INSTANCE(ZASendGiftManager, shareInstance)

void ZASendGiftManager::perform(std::string_view operation, const base::Value& argument) {
  if (operation == "startSendGift") startSendGift(argument);
}

void ZASendGiftManager::startSendGift(const base::Value& entry) {
  if (!entry.isDictionary()) return;
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZASendGiftData::kCategory);
  waiting_.push_back(entry);
  sendNext();
}

void ZASendGiftManager::sendNext() {
  while (!sending_ && !waiting_.empty()) {
    base::Value entry = waiting_.front();
    waiting_.pop_front();
    ZEJson e = ZEJson::jsonWithObject(entry);
    auto task = ZETask::createWithSender(shared_from_this(), ZASendGiftData::kCategory, 0, 0);
    auto& args = *task->argDict();
    args.set(ZASendGiftData::kBlessMessage, e.getObjectForKey(ZASendGiftData::kBlessMessage));
    args.set(ZASendGiftData::kFuids, e.getObjectForKey(ZASendGiftData::kFuids));
    args.set(ZASendGiftData::kShouldQuiet, e.getBoolForKey(ZASendGiftData::kShouldQuiet) ? 1 : 0);
    args.set(ZASendGiftData::kGiftId, static_cast<long long>(e.getIdForKey(ZASendGiftData::kGiftId).value()));
    // A refused task (an entry whose receiver is no id) is never answered.
    if (ZEEngine::sharedInstance().addTask(task)) sending_ = Sending{task, entry};
  }
}

void ZASendGiftManager::answered(const ZETask& task, bool success) {
  if (!sending_) return;
  const ZETask& ours = *sending_->task;
  // Ours, or an identical send the engine joined ours into.
  bool mine = task.senders()->contains(this) &&
              (&task == &ours || base::Value(task.argDict()) == base::Value(ours.argDict()));
  bool running = false;
  for (const auto& request : ZEEngine::sharedInstance().getAllRequest())
    running = running || request->task().get() == &ours;
  if (mine && success) birthday_gifts::unschedule(sending_->entry);
  if (mine || !running) sending_.reset();
  sendNext();
}

void ZASendGiftManager::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (task) answered(*task, true);
}

void ZASendGiftManager::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  if (task) answered(*task, false);
}
