/*
 * Builds the paged requests of two repaste lists and folds the answers into the stored dictionary.
 * The task's request type steers both halves: innerPath asks for a further page on type 1, and
 * processJson replaces what is held on type 0 and appends otherwise.
 */
#include "detail/ReadRepasteData.h"

#include "platform/base/ClassRegistry.h"
#include "platform/base/UrlCoding.h"

TAVELO_REGISTER_CLASS(ZAReadRepasteHotData);
TAVELO_REGISTER_CLASS(ZAReadRepasteFriendData);

std::string ReadRepasteData::innerPath(const ZETask& task) {
  std::int32_t start = 0;
  std::string last = "0";
  if (task.dataRequestType() == 1) {
    // With 20 items held the query gets start=20 and the id at index 19. An empty list gives
    // start=0 and an empty repaste_id, unlike the "0" of a refresh.
    ZEJson list = objectListDataForID(task.dataID());
    start = static_cast<std::int32_t>(list.count());
    last = list.count() > 0
               ? base::percentEncodeRfc3986(list.getJsonForIndex(start - 1).getStringForKey("id"))
               : std::string();
  }
  return std::string(pathHead()) + "?&start=" + std::to_string(start) + "&num=20&repaste_id=" + last;
}

std::shared_ptr<ZEDataRequest> ReadRepasteData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, innerPath(*task));
}

bool ReadRepasteData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZEJson stored = getZEJsonObjectForID(task->dataID());
  const base::Value& store = stored.json();
  if (task->dataRequestType() == 0) return refreshMergeDictionarySource(json.json(), store);
  return getMoreMergeDictionarySource(json.json(), store, kListKey);
}

bool ZAReadRepasteFriendData::canGetMoreForID(std::int64_t dataID) const {
  auto& self = const_cast<ZAReadRepasteFriendData&>(*this);
  ZEJson root = self.getZEJsonObjectForID(dataID);
  // With a total of 45, holding 40 gives true and holding 45 gives false.
  return self.objectListCountForID(dataID) < root.getCountForKey("total");
}
