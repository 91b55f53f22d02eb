#include "profile/ZAProfileDynamicData.h"

#include "core/Utils.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAProfileDynamicData);

std::string ZAProfileDynamicData::innerPath(std::int64_t fuid, std::int64_t before, std::int32_t n,
                                            std::int32_t start, std::string_view sign) {
  std::string path = "/capi/rest.php?method=feed.getFeedNews&uid=&fuid=" + std::to_string(fuid) +
                     "&before=" + std::to_string(before) + "&n=" + std::to_string(n) +
                     "&flag=all&format=1&face=1&video=2&start=" + std::to_string(start) + "&sign=";
  path += sign;
  return path;
}

std::shared_ptr<ZEDataRequest> ZAProfileDynamicData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  std::int32_t start = 0;
  std::string sign;
  if (task->dataRequestType() == 1) {
    start = objectListCountForID(task->dataID());
    sign = Utils::urlEncodeString(getZEJsonObjectForID(task->dataID()).getObjectForKey("sign"));
  }
  return agentRequest(
      task, innerPath(args.getIdForKey(kArgFuid).value(), args.getLongLongForKey(kBaseData_Int64_Before),
                      args.getIntForKey(kBaseData_Int32_Num), start, sign));
}
