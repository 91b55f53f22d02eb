/*
 * Builds the friend.addFriend request from a task's arguments and merges the answer into the
 * dictionary held under the task's data id. taskFor stores the person's id twice: as the data id,
 * which picks that dictionary, and as text under kFriendUid, the one innerPath reads for the path.
 */
#include "profile/ZAAddFriendData.h"

#include "core/Utils.h"
#include "core/ZEJson.h"
#include "detail/ZAAddMoreFriendData.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAAddFriendData);

std::string ZAAddFriendData::innerPath(const ZETask& task) {
  std::string uid = ZEJson::jsonWithObject(base::Value(task.argDict())).getStringForKey(kFriendUid);
  if (uid.empty()) return {};
  return "/capi/rest.php?&uid=&method=friend.addFriend&touid=" +
         Utils::urlEncodeString(std::string_view(uid)) + ZAAddMoreFriendData::captchaQuery(task);
}

std::shared_ptr<ZEDataRequest> ZAAddFriendData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  std::string path = innerPath(*task);
  if (path.empty()) return nullptr;
  return agentRequest(task, path);
}

bool ZAAddFriendData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // The base class takes the answer first, but its result is dropped; the merge alone decides what
  // is returned.
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

std::shared_ptr<ZETask> ZAAddFriendData::taskFor(base::Id uid, base::ObjectRef sender) {
  auto task = ZETask::createWithSender(std::move(sender), kCategory, 0, uid.value());
  task->argDict()->set(kFriendUid, uid.text());
  return task;
}
