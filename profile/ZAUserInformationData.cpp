/*
 * Fetches one user by id and reduces the answer to the first entry of "friends", or to an empty
 * dictionary when there is none. Only tasks of type 0 merge it into the stored object, while the
 * signed-in user's own answer also updates the user record.
 */
#include "profile/ZAUserInformationData.h"

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAUserInformationData);

std::shared_ptr<ZEDataRequest> ZAUserInformationData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1)
    return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, "/friend/getuserinfos.php?&uid=&uids=" + std::to_string(task->dataID()));
}

bool ZAUserInformationData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZEJson friends = json.getJsonForKey("friends");
  ZEJson user = friends.getJsonForIndex(0);
  bool hasUser = user.json().isDictionary();
  if (!hasUser) user = ZEJson::jsonWithDictonary();
  const std::int64_t me = signedInUid();
  // The empty dictionary made above must not reach the record, and a signed-in id of 0 matches no
  // task.
  if (hasUser && me != 0 && task->dataID() == me) {
    if (auto record = ZAConfigs::sharedInstance().myUserInfo()) record->updateInfoFromMyJsonData(&user);
  }
  if (task->dataRequestType() == 0)
    refreshMergeDictionarySource(user.json(), getZEJsonObjectForID(task->dataID()).json());
  return true;
}
