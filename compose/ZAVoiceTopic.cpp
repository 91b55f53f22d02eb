/*
 * Fetches the voice topic and keeps its current values in one shared object. A task of request
 * type 0 becomes the agent call, and its answer passes through processJson, which merges it into
 * the stored dictionary and hands that to parse. Only parse, by way of setTopic, turns stored data
 * into the fields the getters return.
 */
#include "compose/ZAVoiceTopic.h"

#include <typeindex>

#include "core/ZAUtils_Time.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

namespace {
[[maybe_unused]] const bool registered =
    base::ClassRegistry::add("ZAVoiceTopic", std::type_index(typeid(ZAVoiceTopic)),
                             [] { return base::ObjectRef(ZAVoiceTopic::sharedInstance()); });
}  // namespace

std::shared_ptr<ZAVoiceTopic> ZAVoiceTopic::sharedInstance() {
  static base::Singleton<std::shared_ptr<ZAVoiceTopic>> instance(
      [] { return new std::shared_ptr<ZAVoiceTopic>(std::make_shared<ZAVoiceTopic>()); });
  return *instance;
}

void ZAVoiceTopic::setTopic(bool has, std::int64_t id, std::string title, std::string content) {
  hasTopic_ = has;
  topicId_ = id;
  title_ = std::move(title);
  content_ = std::move(content);
}

// Both bounds are exclusive: a topic beginning at 10:00:00 is not taken at exactly 10:00:00.
void ZAVoiceTopic::parse(const ZEJson& stored) {
  ZEJson topic = stored.getJsonForKey("voice_topic");
  auto begin = ZAUtils_Time::getDateByString(topic.getStringForKey("begintime"));
  auto end = ZAUtils_Time::getDateByString(topic.getStringForKey("endtime"));
  if (!begin || !end) return;
  double now = ZAUtils_Time::getCurrentDate().secondsSince1970();
  if (!(now > begin->secondsSince1970() && now < end->secondsSince1970())) return;
  setTopic(true, topic.getIdForKey("id").value(), topic.getStringForKey("title"),
           topic.getStringForKey("content"));
}

std::shared_ptr<ZEDataRequest> ZAVoiceTopic::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, "/capi/rest.php?&method=activity.getVoiceTopic");
}

bool ZAVoiceTopic::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // The dictionary is fetched again after the merge, so parse reads the stored state and not the
  // bare answer. The result is the merge's, whatever parse decides about the time window.
  ZEJson stored = getZEJsonObjectForID(task->dataID());
  bool merged = refreshMergeDictionarySource(json.json(), stored.json());
  parse(getZEJsonObjectForID(task->dataID()));
  return merged;
}
