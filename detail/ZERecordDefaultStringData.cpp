/*
 * Requests one dictionary through the base class's agent call and merges a refresh answer into the
 * one stored for the task's data id.
 */
#include "detail/ZERecordDefaultStringData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZERecordDefaultStringData);

std::shared_ptr<ZEDataRequest> ZERecordDefaultStringData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, kInnerPath);
}

bool ZERecordDefaultStringData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // Only request type 0 merges; other types answer true without merging.
  if (task->dataRequestType() != 0) return true;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
