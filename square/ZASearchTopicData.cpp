/*
 * Builds the page requests for a topic's records and folds the answers into one stored answer per
 * data id. Request type 0 asks from offset 0 and its answer replaces the stored one; type 1 asks
 * from the number of items held and its answer is appended. The second class changes just the
 * method name put into the path.
 */
#include "square/ZASearchTopicData.h"

#include "core/Utils.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZASearchTopicData);
TAVELO_REGISTER_CLASS(ZAHotForwardRecordsData);

std::string ZASearchTopicData::topicPath(std::string_view topic, std::int32_t start, std::int32_t num) const {
  return std::string("/capi/rest.php?method=") + method() + "&uid=&topic=" + Utils::urlEncodeString(topic) +
         "&start=" + std::to_string(start) + "&num=" + std::to_string(num);
}

std::shared_ptr<ZEDataRequest> ZASearchTopicData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  int type = task->dataRequestType();
  if (type != 0 && type != 1) return ZAProjectData::getDataRequestForTask(task);
  getDataStatusForID(task->dataID())->setOnlineStatus(1);
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  // The count held is the next offset: with 40 items stored, type 1 asks for start=40, while type
  // 0 starts at 0.
  std::int32_t start = type == 1 ? objectListCountForID(task->dataID()) : 0;
  return agentRequest(
      task, topicPath(args.getStringForKey(kArgTopic), start, args.getIntForKey(kBaseData_Int32_Num)));
}

bool ZASearchTopicData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZEJson stored = getZEJsonObjectForID(task->dataID());
  if (task->dataRequestType() == 0) {
    // Cleared before the merge, so that keys the new answer lacks do not survive from the old one.
    if (auto dict = stored.json().dictionaryValue()) dict->clear();
    return refreshMergeDictionarySource(json.json(), stored.json());
  }
  if (task->dataRequestType() != 1) return false;
  // A page of the topic the list held before another topic replaced it.
  std::string topic = ZEJson::jsonWithObject(base::Value(task->argDict())).getStringForKey(kArgTopic);
  if (stored.getStringForKey("topic") != topic) return false;
  base::Value newsValue = json.getObjectForKey(kListKey);
  auto news = newsValue.isArray() ? newsValue.arrayValue() : base::Array::make();
  // The appended items need an array to land in, even when the stored answer had no list.
  if (!stored.getObjectForKey(kListKey).isArray()) stored.insertDataForKey(base::Array::make(), kListKey);
  ZEJson list = stored.getJsonForKey(kListKey);
  for (const auto& item : *news) list.insertDataAtIndex(item, -1);
  stored.insertDataForKey(
      base::Value(static_cast<long long>(news->empty() ? 0 : json.getIntForKey("hasmore"))), "hasmore");
  return true;
}

std::string ZASearchTopicData::storedTopic(std::int64_t dataID) {
  return getZEJsonObjectForID(dataID).getStringForKey("topic");
}
