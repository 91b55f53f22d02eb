/*
 * Takes the base class's request and overrides its method and URL, whatever the base had set for
 * either one.
 */
#include "messages/ZEPrivateMsgData.h"

#include "core/ZEDataRequest.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZEPrivateMsgData);

std::shared_ptr<ZEDataRequest> ZEPrivateMsgData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZEBaseData::getDataRequestForTask(task);
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  request->setRequestUrl("");
  return request;
}
