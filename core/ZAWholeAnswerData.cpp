/*
 * Fetches and stores answers for request types 0 to lastType_; other types take the base class's
 * request and are refused on arrival.
 */
#include "core/ZAWholeAnswerData.h"

#include "core/Utils.h"
#include "core/ZETask.h"

std::shared_ptr<ZEDataRequest> ZAWholeAnswerData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  int type = task->dataRequestType();
  if (type < 0 || type > lastType_) return ZAProjectData::getDataRequestForTask(task);
  std::string path = innerPath_;
  if (path.ends_with("fuid=")) path += Utils::urlEncodeString(task->argDict()->get("fuid"));
  return agentRequest(task, path);
}

bool ZAWholeAnswerData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  int type = task->dataRequestType();
  if (type < 0 || type > lastType_) return false;
  // Refills the stored dictionary in place, so holders of it see the new answer.
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
