#include "square/SquareListData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZATaveloAppListData);
TAVELO_REGISTER_CLASS(ZARecommendAppListData);
TAVELO_REGISTER_CLASS(ZAPlazaGetAppList);

std::shared_ptr<ZEDataRequest> SquareListData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, innerPath_);
}

bool SquareListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
