/*
 * Turns one personal change into an update request, copies an accepted change into the stored user
 * information, and queues changes so that one is in flight at a time. A change enters through
 * sendInOrder and is handed to the engine by sendNext. The Follower hears the engine's success or
 * failure and calls finished, which frees the slot and sends the next one. The queue lives in
 * waiting_ and running_, which have no lock.
 */
#include "profile/ZAProfileCardData.h"

#include "core/Utils.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAProfileDailyTaskInfoData);
TAVELO_REGISTER_CLASS(ZAProfileTopData);
TAVELO_REGISTER_CLASS(ZAActivityData);
TAVELO_REGISTER_CLASS(ZAProfileSetUserInfoData);

// ---- Personal information ----

class ZAProfileSetUserInfoData::Follower : public ZEDataObserver {
 public:
  // Held weakly because the owner keeps this follower in follower_; a strong pointer back would be
  // a cycle that keeps both alive.
  explicit Follower(std::weak_ptr<ZAProfileSetUserInfoData> owner) : owner_(std::move(owner)) {}
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override { finished(task); }
  // A failure moves the queue on just as a success does, so one failed change does not hold up
  // those behind it.
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) override {
    finished(task);
  }

 private:
  void finished(const std::shared_ptr<ZETask>& task) {
    TAVELO_CHECK_MAIN_THREAD();
    if (auto owner = owner_.lock()) owner->finished(task);
  }
  std::weak_ptr<ZAProfileSetUserInfoData> owner_;
};

std::shared_ptr<ZAProfileSetUserInfoData> ZAProfileSetUserInfoData::shared() {
  return std::dynamic_pointer_cast<ZAProfileSetUserInfoData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(kCategory));
}

std::shared_ptr<ZEDataRequest> ZAProfileSetUserInfoData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  // The engine turns the arguments into texts once the request is made: read them either way.
  const base::Dictionary& args = *task->argDict();
  ZEJson read = ZEJson::jsonWithObject(base::Value(task->argDict()));
  std::string path = "/capi/rest.php?&method=account.updateInfos&uid=";
  // Only the keys present in the arguments reach the path, so a change of city alone sends no
  // birthday or gender.
  for (auto [key, name] :
       {std::pair{kYear, "&year="}, std::pair{kMonth, "&month="}, std::pair{kDay, "&day="}})
    if (args.contains(key)) path += name + std::to_string(read.getIntForKey(key));
  if (args.contains(kCity)) path += "&city=" + Utils::urlEncodeString(args.get(kCity));
  if (args.contains(kMobile)) path += "&mobile=" + Utils::urlEncodeString(args.get(kMobile));
  if (args.contains(kGender)) path += "&gender=" + std::to_string(read.getIntForKey(kGender));
  return agentRequest(task, path);
}

bool ZAProfileSetUserInfoData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (task->dataRequestType() != 0) return false;
  auto information = ZEDataManager::sharedInstance().getZEDataForCategory("ZAUserInformationData");
  // With no information category there is nothing to update, and observers are not notified.
  if (!information) return true;
  ZEJson stored = information->getZEJsonObjectForID(task->dataID());
  const base::Dictionary& args = *task->argDict();
  ZEJson read = ZEJson::jsonWithObject(base::Value(task->argDict()));
  if (args.contains(kCity)) stored.setDataForKey(base::Value(read.getStringForKey(kCity)), "city");
  if (args.contains(kMobile)) stored.setDataForKey(base::Value(read.getStringForKey(kMobile)), "mobile");
  if (args.contains(kGender)) stored.setDataForKey(base::Value(read.getIntForKey(kGender)), "gender");
  // The birthday is written only when all three parts are given, and without zero padding: 1990, 3
  // and 5 are stored as "1990-3-5".
  if (args.contains(kYear) && args.contains(kMonth) && args.contains(kDay))
    stored.setDataForKey(base::Value(std::to_string(read.getIntForKey(kYear)) + "-" +
                                     std::to_string(read.getIntForKey(kMonth)) + "-" +
                                     std::to_string(read.getIntForKey(kDay))),
                         "birthdaynew");
  // Comes after the writes, so that observers reading the stored information find the new values.
  ZEEngine::sharedInstance().notifyRequestDataModify("ZAUserInformationData", task);
  return true;
}

void ZAProfileSetUserInfoData::sendInOrder(const std::shared_ptr<ZETask>& task) {
  if (!task) return;
  // Registered on first use and then kept, so that each answer is not reported by several
  // followers.
  if (!follower_) {
    follower_ = std::make_shared<Follower>(base::sharedFrom<ZAProfileSetUserInfoData>(this));
    ZEEngine::sharedInstance().addDataObserver(follower_, kCategory);
  }
  task->senders()->add(shared_from_this());
  waiting_.push_back(task);
  if (!running_) sendNext();
}

void ZAProfileSetUserInfoData::finished(const std::shared_ptr<ZETask>& task) {
  // A task merged into a like request in flight is answered through that request,
  // which carries this category among its senders too.
  if (!task || !running_ || (task != running_ && !task->senders()->contains(this))) return;
  // Must be cleared first: the loop in sendNext does nothing while a task is running.
  running_.reset();
  sendNext();
}

void ZAProfileSetUserInfoData::sendNext() {
  while (!running_ && !waiting_.empty()) {
    auto next = waiting_.front();
    waiting_.pop_front();
    // If addTask returns false, running_ stays empty and the loop tries the next task; the refused
    // one has already left the queue.
    if (ZEEngine::sharedInstance().addTask(next)) running_ = next;
  }
}
