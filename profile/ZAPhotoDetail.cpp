/*
 * Asks the service about one photo and keeps the answer's data for the photo page. The shared base
 * builds the request and takes in the reply, while the two registered classes supply the method
 * name to send. ZAPhotoDetail also notes whether the reply reported success.
 */
#include "profile/ZAPhotoDetail.h"

#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"

TAVELO_REGISTER_CLASS(ZAPhotoDetail);
TAVELO_REGISTER_CLASS(ZAPhotoGetPhotoInfo);

// Both ids go out whole; a task without a readable photo id sends nothing.
std::shared_ptr<ZEDataRequest> ZAPhotoReadingData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task) return nullptr;
  auto pid = base::Id::read(task->argDict()->get("pid"));
  if (!pid) return nullptr;
  std::string owner = base::Id::textOf(task->argDict()->get("uid"));
  return agentRequest(task, std::string("/capi/rest.php?&method=") + method() +
                                "&ouid=" + (owner.empty() ? "0" : owner) + "&pid=" + pid->text());
}

bool ZAPhotoReadingData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  data_ = json.getObjectForKey("data");
  // Merging needs a task, whose data id names the store entry, and a dictionary to merge; an
  // answer without them still replaces data_.
  if (task && data_.isDictionary()) {
    ZEJson held = getZEJsonObjectForID(task->dataID());
    refreshMergeDictionarySource(data_, held.json());
  }
  return true;
}

bool ZAPhotoDetail::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  success_ = false;
  ZAPhotoReadingData::processJson(json, task);
  success_ = json.getIntForKey("ret") != 0;
  return true;
}
