/*
 * Passes plain requests through to the base and offers derived categories a ready-made agent
 * request.
 */
#include "core/ZAProjectData.h"

#include "core/ZEEngine.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAProjectData);

std::shared_ptr<ZEDataRequest> ZAProjectData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  return ZEBaseData::getDataRequestForTask(task);
}

std::shared_ptr<ZEDataRequest> ZAProjectData::agentRequest(const std::shared_ptr<ZETask>& task,
                                                           const std::string& innerPath) {
  // The qualified call skips virtual dispatch, so a derived getDataRequestForTask can call
  // agentRequest without recursing into itself.
  auto request = ZEBaseData::getDataRequestForTask(task);
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  request->setRequestApi("/mobile/agent3.json");
  request->requestParams()->set("rurl", ZEEngine::completeInnerPath(innerPath));
  return request;
}
