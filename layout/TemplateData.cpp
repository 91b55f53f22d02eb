/*
 * Tells whether more pages exist, turns refresh and get-more requests into POSTs, and merges each
 * answer into the dictionary stored for the task's id.
 */
#include "layout/TemplateData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(TemplateData);

bool TemplateData::canGetMoreForID(std::int64_t dataID) const {
  const auto& stored = dataDict()->get(getIDFromLongLong(dataID));
  if (!stored.isDictionary()) return false;
  ZEJson data = ZEJson::jsonWithObject(stored);
  // 20 stored items with a total of 45 give true, 45 of 45 give false.
  return static_cast<std::int64_t>(data.getJsonForKey("list").count()) < data.getCountForKey("total");
}

std::shared_ptr<ZEDataRequest> TemplateData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  if (request && (task->dataRequestType() == 0 || task->dataRequestType() == 1)) {
    request->setHttpMethod(ZEDataRequest::kHttpPost);
    request->setRequestApi("/mobile/agent3.json");
  }
  return request;
}

bool TemplateData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZEJson list = json.getJsonForKey("list");
  // An empty page has no last item to take a time from, so setBeforeTime() is not called for it.
  if (list.count() > 0)
    setBeforeTime(list.getJsonForIndex(static_cast<std::int32_t>(list.count()) - 1).getLongLongForKey("time"),
                  task->dataID());
  ZEJson stored = getZEJsonObjectForID(task->dataID());
  switch (task->dataRequestType()) {
    case 0:
      return refreshMergeDictionarySource(json.json(), stored.json());
    case 1: {
      // The merge appends to an array in the stored data, so one is put there when none exists
      // yet.
      if (!stored.getObjectForKey("list").isArray()) stored.setDataForKey(base::Array::make(), "list");
      getMoreMergeArraySource(list.json(), stored.getObjectForKey("list"));
      return true;
    }
    default:
      return false;
  }
}
