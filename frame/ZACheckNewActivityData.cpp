/*
 * Sends type 0 tasks to the server's new-activity method and merges the answer into the object
 * stored under the task's data id.
 */
#include "frame/ZACheckNewActivityData.h"

#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

TAVELO_REGISTER_SHARED_CLASS(ZACheckNewActivityData, sharedInstance);

TAVELO_SHARED_INSTANCE(ZACheckNewActivityData, sharedInstance)

std::shared_ptr<ZEDataRequest> ZACheckNewActivityData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, "/capi/rest.php?&method=account.hasNewActivity");
}

bool ZACheckNewActivityData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  // The base class handles the answer first; the merge alone decides the result.
  ZAProjectData::processJson(json, task);
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
