/*
 * Builds the visitor-list request for tasks of request type 0 or 1 and leaves the others, and a
 * null one, to the base class. An answer first moves the paging mark to its last visitor's time,
 * then goes through the inherited list handling.
 */
#include "profile/ZAProfileVisitorData.h"

#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAProfileVisitorData);

std::shared_ptr<ZEDataRequest> ZAProfileVisitorData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  ZEJson a = ZEJson::jsonWithObject(base::Value(task->argDict()));
  return agentRequest(task,
                      "/capi/rest.php?&method=visitor.getHomeVisitor&fuid=" + std::to_string(task->dataID()) +
                          "&before=" + std::to_string(a.getLongLongForKey(kBaseData_Int64_Before)) +
                          "&n=" + std::to_string(a.getIntForKey(kBaseData_Int32_Num)));
}

bool ZAProfileVisitorData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  if (!task) return false;
  ZEJson list = json.getJsonForKey("userlist");
  int n = list.json().isArray() ? static_cast<int>(list.count()) : 0;
  // An empty list, or one that is not an array, gives 0 in place of a time.
  setBeforeTime(n > 0 ? list.getJsonForIndex(n - 1).getLongLongForKey("time") : 0, task->dataID());
  return ZAProfileListData::processJson(json, task);
}
