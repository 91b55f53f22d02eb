/*
 * Merges answers into the dictionary held for a data id and tells from it whether more can be
 * asked. The count and the paging test both read through heldDictionary.
 */
#include "profile/ZAProfileListData.h"

#include "core/ZETask.h"

base::DictionaryRef ZAProfileListData::heldDictionary(std::int64_t dataID) const {
  return dataDict()->get(getIDFromLongLong(dataID)).dictionaryValue();
}

int ZAProfileListData::heldCount(std::int64_t dataID) const {
  auto held = heldDictionary(dataID);
  auto list = held ? held->get(listKey_).arrayValue() : nullptr;
  return list ? static_cast<int>(list->count()) : 0;
}

bool ZAProfileListData::canGetMoreForID(std::int64_t dataID) const {
  auto held = heldDictionary(dataID);
  // Nothing held means no next page, so a refresh has to come first.
  if (!held) return false;
  // With 80 of 95 items held this is true; at 95 it is false.
  return heldCount(dataID) < ZEJson::jsonWithObject(base::Value(held)).getCountForKey("total");
}

bool ZAProfileListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!task) return false;
  ZEJson held = getZEJsonObjectForID(task->dataID());
  if (task->dataRequestType() == 0) return refreshMergeDictionarySource(json.json(), held.json());
  if (task->dataRequestType() != 1) return false;
  // A page without a list appends nothing.
  getMoreMergeDictionarySource(json.json(), held.json(), listKey_);
  return true;
}
