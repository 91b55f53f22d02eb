#include "detail/UgcDeleteData.h"

#include "core/ZEJson.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZARecordDelete);
TAVELO_REGISTER_CLASS(ZADiaryDelete);
TAVELO_REGISTER_CLASS(ZARepasteDelete);
TAVELO_REGISTER_CLASS(ZALbsDelete);

std::shared_ptr<ZEDataRequest> UgcDeleteData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  std::int64_t id = ZEJson::jsonWithObject(base::Value(task->argDict())).getLongLongForKey(idKey());
  return agentRequest(task, pathPrefix() + std::to_string(id));
}
