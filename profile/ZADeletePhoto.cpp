#include "profile/ZADeletePhoto.h"

#include "core/ZEJson.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZADeletePhoto);

std::shared_ptr<ZEDataRequest> ZADeletePhoto::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto pid = static_cast<std::int32_t>(
      ZEJson::jsonWithObject(base::Value(task->argDict())).getLongLongForKey("pid"));
  return agentRequest(task, "/capi/rest.php?&method=photo.deletePhoto&uid=&pid=" + std::to_string(pid));
}
