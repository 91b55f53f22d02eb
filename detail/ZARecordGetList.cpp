/*
 * Builds the request for one page of a user's records, with the task's data id as the user id.
 */
#include "detail/ZARecordGetList.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZARecordGetList);

std::string ZARecordGetList::innerPath(std::int32_t start, std::int64_t fuid) {
  return "/capi/rest.php?&method=Record.getList&start=" + std::to_string(start) +
         "&fuid=" + std::to_string(fuid);
}

std::shared_ptr<ZEDataRequest> ZARecordGetList::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  // Type 1 continues after the items held, so 20 held gives start=20; other types begin again at
  // 0.
  std::int32_t start = task->dataRequestType() == 1 ? objectListCountForID(task->dataID()) : 0;
  return agentRequest(task, innerPath(start, task->dataID()));
}
