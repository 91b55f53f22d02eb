/*
 * Builds the paged request for one user's friends, with the merging of answers left to
 * ZAProfileListData.
 */
#include "profile/ZAProfileFriendListData.h"

#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAProfileFriendListData);

std::shared_ptr<ZEDataRequest> ZAProfileFriendListData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  // Start and number come from the task's arguments: a second page of 40 asks for
  // "&start=40&n=40".
  ZEJson a = ZEJson::jsonWithObject(base::Value(task->argDict()));
  return agentRequest(task,
                      "/capi/rest.php?&method=friend.getFriendList&fuid=" + std::to_string(task->dataID()) +
                          "&start=" + std::to_string(a.getIntForKey(kBaseData_Int32_Start)) +
                          "&n=" + std::to_string(a.getIntForKey(kBaseData_Int32_Num)));
}
