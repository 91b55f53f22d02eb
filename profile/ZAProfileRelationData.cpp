/*
 * Builds the requests that check and end a friendship, and merges the check's answer into the
 * dictionary stored under the task's data id. isFriend reads that dictionary back, so the data id
 * and the "fuid" argument must name the same user.
 */
#include "profile/ZAProfileRelationData.h"

#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"

TAVELO_REGISTER_CLASS(ZACheckFriendData);
TAVELO_REGISTER_CLASS(ZAFriendDelete);

namespace {

// The "fuid" argument as decimal digits, whatever form it came in; empty when it is no id.
std::string fuidArgument(const ZETask& task) {
  base::Id id = base::Id::of(task.argDict() ? task.argDict()->get("fuid") : base::Value());
  // An id of 0 or below gives an empty string, and the request then ends in a bare "&fuid=".
  return id.value() > 0 ? std::to_string(id.value()) : std::string();
}

}  // namespace

std::shared_ptr<ZEDataRequest> ZACheckFriendData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, "/capi/rest.php?&method=friend.checkFriend&fuid=" + fuidArgument(*task));
}

bool ZACheckFriendData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

bool ZACheckFriendData::isFriend(std::int64_t uid) {
  // Only the value 1 counts as friends; other values count as not friends.
  return getZEJsonObjectForID(uid).getIntForKey("ismyfriend") == 1;
}

std::shared_ptr<ZEDataRequest> ZAFriendDelete::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, "/capi/rest.php?&method=Friend.delete&fuid=" + fuidArgument(*task));
}
