#include "messages/ZAChatDataBase.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAChatDataBase);

std::shared_ptr<ZEDataRequest> ZAChatDataBase::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  if (request) request->setQueueType(ZEDataRequest::kQueueChat);
  return request;
}
