/*
 * Takes the base class's request for a task and overrides its method and address, passing a null
 * request back unchanged.
 */
#include "friends/ZEContactShakeData.h"

#include "core/ZEDataRequest.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZEContactShakeData);

std::shared_ptr<ZEDataRequest> ZEContactShakeData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZEBaseData::getDataRequestForTask(task);
  if (!request) return request;
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  request->setRequestUrl("");
  return request;
}
