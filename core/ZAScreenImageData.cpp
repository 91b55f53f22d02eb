#include "core/ZAScreenImageData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAScreenImageData);

// The inner path goes as it stands: the list is the same for every user and client.
std::shared_ptr<ZEDataRequest> ZAScreenImageData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZEBaseData::getDataRequestForTask(task);
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  request->setRequestApi("/mobile/agent3.json");
  request->requestParams()->set("rurl", kInnerPath);
  return request;
}

bool ZAScreenImageData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (task->dataRequestType() != 0) return false;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
