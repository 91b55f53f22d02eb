/*
 * Keeps the friend list in a store per data id: a task fetches it, processJson() puts the answer
 * into that store and dispatches an event, and readers get at it through signedInStore().
 */
#include "friends/ZAMyFriendListData.h"

#include "core/ZAUtils_EventBus.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAMyFriendListData);

std::shared_ptr<ZEDataRequest> ZAMyFriendListData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, kInnerPath);
}

bool ZAMyFriendListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZEJson store = getZEJsonObjectForID(task->dataID());
  // The answer replaces the list whole: no merging of single friends.
  bool merged = refreshMergeDictionarySource(json.json(), store.json());
  // Comes after the merge, so that a listener reading the store finds the new list; it is sent
  // whatever the merge returned.
  ZAUtils_EventBus::dispatchEvent("kEventRefreshFriend");
  return merged;
}

ZEJson ZAMyFriendListData::signedInStore() {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kCategory);
  if (!data) return ZEJson::jsonWithDictonary();
  return data->getZEJsonObjectForID(signedInUid());
}

void ZAMyFriendListData::refresh(base::ObjectRef sender) {
  // The data id is the one signedInStore() reads, so the answer lands where the readers look.
  ZEEngine::sharedInstance().addTask(
      ZETask::createWithSender(std::move(sender), kCategory, 0, signedInUid()));
}
