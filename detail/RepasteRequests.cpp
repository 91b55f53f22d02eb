/*
 * Turns a task's arguments into the query of a repaste request and stores the answer under the
 * task's data id. Both request classes build their path with encodedArg, hand it to agentRequest
 * and share one processJson; refusedForID later reads back what that step stored.
 */
#include "detail/RepasteRequests.h"

#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/UrlCoding.h"

TAVELO_REGISTER_CLASS(ZARepasteDetailTagData);
TAVELO_REGISTER_CLASS(ZARepasteSubmitData);

std::string RepasteRequestData::encodedArg(const ZETask& task, const char* key) {
  const base::Value& v = task.argDict()->get(key);
  // A value that is neither text nor a number ends as an empty string, so its parameter still
  // stands in the query, with nothing after the equals sign.
  if (v.isString()) return base::percentEncodeRfc3986(v.stringValue());
  if (v.isNumber()) return std::to_string(v.intValue());
  return "";
}

bool RepasteRequestData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

std::string ZARepasteDetailTagData::innerPath(const ZETask& task) {
  std::string tagId = encodedArg(task, "tagId");
  std::string head =
      "/repaste/tag_submit.php?&urpid=" + encodedArg(task, "repasteId") + "&suid=" + encodedArg(task, "fuid");
  // A chosen id wins even when "tagString" is set too. The typed text is added as it is, because
  // encoding it a second time would turn each % into %25.
  if (!tagId.empty()) return head + "&tagid=" + tagId + "&repflag=1";
  const base::Value& typed = task.argDict()->get("tagString");
  return head + "&tag=" + (typed.isString() ? typed.stringValue().str() : std::string()) + "&repflag=1";
}

std::shared_ptr<ZEDataRequest> ZARepasteDetailTagData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, innerPath(*task));
}

bool ZARepasteDetailTagData::refusedForID(std::int64_t dataId) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kCategory);
  if (!data) return false;
  // The flag sits one level down: {"result": {"result": "0"}} gives true.
  ZEJson result = data->getZEJsonObjectForID(dataId).getJsonForKey("result");
  return std::string(result.getStringForKey("result")) == "0";
}

std::string ZARepasteSubmitData::innerPath(const ZETask& task) {
  return "/repaste/repaste_submit.php?&fuid=" + encodedArg(task, "fuid") +
         "&urpid=" + encodedArg(task, "rid") + "&reptype=" + encodedArg(task, "reptype");
}

std::shared_ptr<ZEDataRequest> ZARepasteSubmitData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, innerPath(*task));
}
