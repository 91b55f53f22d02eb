#include "detail/ZAPraiseData.h"

#include "core/ZEJson.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/UrlCoding.h"

TAVELO_REGISTER_CLASS(ZAPraiseData);

std::shared_ptr<ZEDataRequest> ZAPraiseData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return ZAProjectData::getDataRequestForTask(task);
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  // The values are encoded, so that none can add arguments to the inner call.
  auto arg = [&](const char* key) { return base::percentEncodeRfc3986(args.getStringForKey(key)); };
  return agentRequest(task, "/common/up.php?&uid=&appid=" + arg("appId") + "&id=" + arg("itemId") +
                                "&touid=" + arg("touid") + "&face=1");
}
