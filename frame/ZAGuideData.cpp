/*
 * Supplies the one request this class makes: an agent request to a fixed server method, with no
 * parameters of its own.
 */
#include "frame/ZAGuideData.h"

#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

TAVELO_REGISTER_SHARED_CLASS(ZAGuideData, sharedInstance);

TAVELO_SHARED_INSTANCE(ZAGuideData, sharedInstance)

std::shared_ptr<ZEDataRequest> ZAGuideData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, "/capi/rest.php?method=version.sendUpdateRecord");
}
