/*
 * Builds the request for places near a position and keeps the answer in one array per data id.
 * processJson refills that array in place, and placesForID and storedPlaces hand it out, the
 * latter through the category object that the data manager holds. Request types 0 and 1 send the
 * same query, but an answer changes the kept places just for type 0.
 */
#include "location/ZAGetPoisData.h"

#include <cstdio>

#include "core/DictionaryExtending.h"
#include "core/ZAUploadDataBase.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAGetPoisData);

// %g drops trailing zeros, so 39.5 stays "39.5", while 0.1 becomes "0.100000000000000005551".
std::string ZAGetPoisData::positionText(double degrees) {
  char text[64];
  std::snprintf(text, sizeof text, "%.21g", degrees);
  return text;
}

std::shared_ptr<ZEDataRequest> ZAGetPoisData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  const base::Dictionary& args = *task->argDict();
  auto text = [&](const char* key) { return ZAUploadDataBase::textForm(args.get(key)).value_or(""); };
  return agentRequest(
      task, "capi/rest.php?&method=lbs.getPois&uid=&lat=" + text(kLat) + "&lon=" + text(kLon) +
                "&start=0&n=20&filter=100&includestreet=" + (boolValueForKey(args, kStreet) ? "1" : "0"));
}

base::ArrayRef ZAGetPoisData::placesForID(std::int64_t dataID) {
  auto list = getZEJsonObjectForID(dataID).json().arrayValue();
  // The empty array made here is not stored, so adding to it would not change what the id keeps.
  return list ? list : base::Array::make();
}

base::ArrayRef ZAGetPoisData::storedPlaces(std::int64_t dataID) {
  auto data = std::dynamic_pointer_cast<ZAGetPoisData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(kCategory));
  return data ? data->placesForID(dataID) : base::Array::make();
}

bool ZAGetPoisData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!task || task->dataRequestType() != 0) return true;
  auto held = getZEJsonObjectForID(task->dataID()).json().arrayValue();
  if (!held) return true;
  // Emptied before "pois" is looked up, so an answer without it leaves no old places behind.
  held->clear();
  if (auto pois =
          json.json().dictionaryValue() ? json.json().dictionaryValue()->get("pois").arrayValue() : nullptr)
    held->append(*pois);
  return true;
}
