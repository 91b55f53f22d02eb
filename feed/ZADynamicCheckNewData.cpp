#include "feed/ZADynamicCheckNewData.h"

#include "core/Utils.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZADynamicCheckNewData);

std::shared_ptr<ZEDataRequest> ZADynamicCheckNewData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  // Both values are the server's own text: escaped, so that a token holding "&" or
  // "=" cannot add arguments to the inner call.
  return agentRequest(task,
                      "/capi/rest.php?method=news.hasFeedNew&ctime=" +
                          Utils::urlEncodeString(std::string_view(args.getStringForKey("lastTime"))) +
                          "&sign=" + Utils::urlEncodeString(std::string_view(args.getStringForKey("sign"))));
}

bool ZADynamicCheckNewData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
