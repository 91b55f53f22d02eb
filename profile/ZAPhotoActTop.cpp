/*
 * Keeps one growing list of photo activities per data id. Request type 0 asks from the start and
 * merges the answer into the held one; type 1 asks from the number already held and appends. Each
 * append therefore moves the next request's start.
 */
#include "profile/ZAPhotoActTop.h"

#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAPhotoActTop);

ZEJson ZAPhotoActTop::activities(std::int64_t dataID) {
  return getZEJsonObjectForID(dataID).getJsonForKey("actlist").getJsonForKey("result");
}

// With 20 held of a "total" of 45 there is more; at 45 there is not. With nothing held the answer
// is false, so the first page has to come from a refresh.
bool ZAPhotoActTop::canGetMoreForID(std::int64_t dataID) const {
  auto held = dataDict()->get(getIDFromLongLong(dataID)).dictionaryValue();
  if (!held) return false;
  ZEJson list = ZEJson::jsonWithObject(held->get("actlist"));
  auto result = list.getObjectForKey("result").arrayValue();
  std::int64_t count = result ? static_cast<std::int64_t>(result->count()) : 0;
  return count < list.getCountForKey("total");
}

std::shared_ptr<ZEDataRequest> ZAPhotoActTop::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return nullptr;
  if (task->dataRequestType() == 0)
    return agentRequest(task,
                        "/capi/rest.php?method=photo.getPhotoActTop&start=0&n=" + std::to_string(kPageSize));
  if (task->dataRequestType() == 1)
    return agentRequest(task, "/capi/rest.php?method=photo.getPhotoActTop&start=" +
                                  std::to_string(activities(task->dataID()).count()) +
                                  "&n=" + std::to_string(kPageSize));
  return ZAProjectData::getDataRequestForTask(task);
}

bool ZAPhotoActTop::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!task) return false;
  // Read after the base class has processed the answer, so the steps below see whatever is held by
  // then.
  ZEJson held = getZEJsonObjectForID(task->dataID());
  if (task->dataRequestType() == 0) return refreshMergeDictionarySource(json.json(), held.json());
  if (task->dataRequestType() != 1) return false;
  // "total" keeps the refresh's value; a page without activities appends nothing.
  auto more = json.getJsonForKey("actlist").getObjectForKey("result").arrayValue();
  auto stored = held.json().dictionaryValue();
  base::Value actlist = stored ? stored->get("actlist") : base::Value();
  // A held list that is not one (a broken first page) has nothing to append to.
  if (!more || !actlist.isDictionary() || !actlist.dictionaryValue()->get("result").isArray()) return true;
  // Answers are read-only views: the held list becomes a changeable copy first.
  auto result = actlist.dictionaryValue()->get("result").arrayValue();
  // Copies when either level is read-only and stores the copy back. The array is then fetched
  // again, because the earlier pointer still refers to the old list and an append there would not
  // reach the stored one.
  if (!actlist.dictionaryValue()->isMutable() || !result->isMutable()) {
    actlist = actlist.deepCopy();
    stored->set("actlist", actlist);
    result = actlist.dictionaryValue()->get("result").arrayValue();
  }
  // The page goes on the end as it came, with no check for activities already held.
  result->append(*more);
  return true;
}
