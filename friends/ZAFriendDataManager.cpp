/*
 * Looks up a user's record in two local stores and falls back to a server request.
 * findUserInfoWithUid tries the friend list, then the user-information store, and queues a task
 * when both miss; requestSuccessForTask then reads that second store again and hands the result to
 * the delegate. isMyFriend consults the friend list alone, so a record held just in the other
 * store does not make a user a friend.
 */
#include "friends/ZAFriendDataManager.h"

#include <string>

#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "platform/base/Check.h"
#include "platform/base/Singleton.h"

namespace {

constexpr const char* kUserInfoCategory = "ZAUserInfoData";

}  // namespace

TAVELO_SHARED_INSTANCE(ZAFriendDataManager, sharedInstance)

base::Value ZAFriendDataManager::findInFriendList(std::int64_t uid) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory("ZAMyFriendListData");
  if (!data) return {};
  ZEJson store = data->getZEJsonObjectForID(ZEBaseData::signedInUid());
  // "friends" is scanned before "starfriends", so a uid present in both yields its "friends"
  // record.
  for (const char* key : {"friends", "starfriends"}) {
    ZEJson list = store.getJsonForKey(key);
    for (std::size_t i = 0; i < list.count(); ++i) {
      ZEJson record = list.getJsonForIndex(static_cast<std::int32_t>(i));
      if (record.getLongLongForKey("fuid") == uid) return record.json();
    }
  }
  return {};
}

base::Value ZAFriendDataManager::findInUserInfoStore(std::int64_t uid) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kUserInfoCategory);
  if (!data) return {};
  const ZEJson& record =
      data->getZEJsonObjectForID(uid).getJsonForKey("userlist").getJsonForKey(std::to_string(uid));
  // A missing record reads as an empty dictionary: that is no answer, and the next
  // lookup asks again.
  if (!record.json().isDictionary() || record.count() == 0) return {};
  return record.json();
}

bool ZAFriendDataManager::isMyFriend(std::int64_t uid) const {
  // The signed-in user counts as a friend; the zero test keeps uid 0 from matching a signed-in uid
  // of 0.
  if (uid != 0 && uid == ZEBaseData::signedInUid()) return true;
  return static_cast<bool>(findInFriendList(uid));
}

base::Value ZAFriendDataManager::findUserInfoWithUid(std::int64_t uid) {
  if (auto record = findInFriendList(uid)) return record;
  if (auto record = findInUserInfoStore(uid)) return record;
  auto task = ZETask::createWithSender(shared_from_this(), kUserInfoCategory, 0, uid);
  // The uid travels in the task's arguments, where requestSuccessForTask reads it back to know
  // whose record was asked for.
  task->argDict()->set("UIDS", std::to_string(uid));
  lastTask_ = task;
  ZEEngine::sharedInstance().addTask(task);
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZAFriendDataManager>(this), kUserInfoCategory);
  return {};
}

void ZAFriendDataManager::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!delegate_ || !task || task->dataCategory().text() != kUserInfoCategory) return;
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  std::int64_t uid = args.getLongLongForKey("UIDS");
  // The delegate gets an absent value if the store still has no record for this uid.
  delegate_->zaFriendDataManager(*this, uid, findInUserInfoStore(uid));
}
