#include "core/AgentRequestData.h"

#include "core/ZETask.h"

std::shared_ptr<ZEDataRequest> AgentRequestData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  std::string path = requestPath(*task);
  if (path.empty()) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, path);
}
