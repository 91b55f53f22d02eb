#include "groups/ZATeamLikeTopicData.h"

#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/UrlCoding.h"

TAVELO_REGISTER_CLASS(ZATeamLikeTopicData);

std::shared_ptr<ZEDataRequest> ZATeamLikeTopicData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task) return ZAProjectData::getDataRequestForTask(task);
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  auto arg = [&](const char* key) { return base::percentEncodeRfc3986(args.getStringForKey(key)); };
  return agentRequest(task, "/capi/rest.php?method=bbs.likeTopic&fuid=" + arg("uid") +
                                "&topicid=" + arg("topicid") + "&gid=" + arg("gid"));
}

bool ZATeamLikeTopicData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!task) return false;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
