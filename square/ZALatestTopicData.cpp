/*
 * Requests the topic lists page by page and merges each answer into the one stored for the data
 * id. The count of stored topics is the position of the next page, so both steps work on the same
 * list.
 */
#include "square/ZALatestTopicData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZALatestTopicData);
TAVELO_REGISTER_CLASS(ZAHotTopicData);

ZEJson ZALatestTopicData::topicList(std::int64_t dataID) {
  return getZEJsonObjectForID(dataID).getJsonForKey("topics").getJsonForKey("list");
}

std::shared_ptr<ZEDataRequest> ZALatestTopicData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  int type = task->dataRequestType();
  if (type != 0 && type != 1) return ZAProjectData::getDataRequestForTask(task);
  // With 40 topics held a next page asks for start=40&n=20; a refresh starts from 0.
  std::int32_t start = type == 1 ? static_cast<std::int32_t>(topicList(task->dataID()).count()) : 0;
  return agentRequest(task, std::string("/capi/rest.php?method=") + method() +
                                "&start=" + std::to_string(start) + "&n=" + std::to_string(kPage));
}

bool ZALatestTopicData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  base::Value page = json.getJsonForKey("topics").getObjectForKey("list");
  ZEJson stored = getZEJsonObjectForID(task->dataID());
  if (task->dataRequestType() == 0) {
    if (!refreshMergeDictionarySource(json.json(), stored.json())) return false;
  } else if (task->dataRequestType() == 1) {
    ZEJson list = topicList(task->dataID());
    // The items are appended to the stored list itself, one by one in page order; if either side
    // is not an array, nothing is added.
    if (list.json().isArray() && page.isArray())
      for (const auto& item : *page.arrayValue()) list.insertDataAtIndex(item, -1);
  } else {
    return false;
  }
  return true;
}
