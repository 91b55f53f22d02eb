#include "profile/ZADeletePhoto.h"

#include "core/ZEJson.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZADeletePhoto);

// The photo id goes out whole: its 32-bit form would name another photo once ids
// pass 2^31. A task without a readable id sends nothing.
std::shared_ptr<ZEDataRequest> ZADeletePhoto::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return nullptr;
  auto pid = base::Id::read(task->argDict()->get("pid"));
  if (!pid) return nullptr;
  return agentRequest(task, "/capi/rest.php?&method=photo.deletePhoto&uid=&pid=" + pid->text());
}
