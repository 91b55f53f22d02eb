/*
 * Sends one usage line as a GET whose query holds the key, the sender and the value. Request types
 * other than 0 and 1 keep the request as ZAProjectData built it.
 */
#include "core/ZAUploadInstantLog.h"

#include "core/ZAConfigs.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAUploadInstantLog);

namespace {

// A missing or non-text argument becomes "", so the field is still sent.
std::string textArg(const ZETask& task, const char* key) {
  const base::Value& v = task.argDict()->get(key);
  return v.isString() ? v.stringValue() : std::string();
}

}  // namespace

std::shared_ptr<ZEDataRequest> ZAUploadInstantLog::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  if (!request || (task->dataRequestType() != 0 && task->dataRequestType() != 1)) return request;
  auto& configs = ZAConfigs::sharedInstance();
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  request->setRequestUrl(configs.webHostStr() + kPath);
  ZAConfigs::Text uid = configs.uid();
  // An empty user id counts as none and gives way to the device id; without either, "" is sent.
  std::string who = uid && !uid->empty() ? *uid : configs.deviceId().value_or("");
  request->requestParams()->set("key", textArg(*task, kKey));
  request->requestParams()->set("uid", who);
  request->requestParams()->set("objid", textArg(*task, kObj));
  return request;
}

bool ZAUploadInstantLog::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  return true;
}
