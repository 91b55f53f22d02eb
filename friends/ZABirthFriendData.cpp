/*
 * Asks for the birthday list, merges the answer into the store and reads the signed-in user's list
 * back out.
 */
#include "friends/ZABirthFriendData.h"

#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZABirthFriendData);

std::shared_ptr<ZEDataRequest> ZABirthFriendData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, kInnerPath);
}

bool ZABirthFriendData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // The base class's result is not used; the merge into the dictionary kept under the task's data
  // id decides the return value.
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

ZEJson ZABirthFriendData::signedInBirthList() {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kCategory);
  ZEJson list =
      data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("birthlist") : ZEJson();
  return list.arrayOrEmpty();
}
