/*
 * Looks up the debate behind a topic name and stores the answer under the task's data id when the
 * request was a refresh.
 */
#include "detail/ZAPKIDInfoData.h"

#include "platform/base/ClassRegistry.h"
#include "platform/base/UrlCoding.h"

TAVELO_REGISTER_CLASS(ZAPKIDInfoData);

std::string ZAPKIDInfoData::innerPathForTopic(const std::string& topic) {
  // %23 is an encoded "#". The topic "A&B" becomes "%23A%26B%23", so its "&" doesn't start a new
  // parameter.
  return "/capi/rest.php?&method=Topic.getPKInfoByTopicName&topic=%23" + base::percentEncodeRfc3986(topic) +
         "%23";
}

std::shared_ptr<ZEDataRequest> ZAPKIDInfoData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  const base::Value& topic = task->argDict()->get("topic");
  // A missing or non-text topic is left to the base class.
  if (!topic.isString()) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, innerPathForTopic(topic.stringValue()));
}

bool ZAPKIDInfoData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (task->dataRequestType() != 0) return true;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
