#include "core/ZAUploadDataLog.h"

#include "core/ZAUtils_URL.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/UrlCoding.h"

TAVELO_REGISTER_CLASS(ZAUploadDataLog);

std::shared_ptr<ZEDataRequest> ZAUploadDataLog::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  if (!request || (task->dataRequestType() != 0 && task->dataRequestType() != 1)) return request;
  const base::Value& content = task->argDict()->get(kLogDataKeyContent);
  // The log is JSON: its "&", "=" and "%" would otherwise end or bend the inner query.
  std::string statjson =
      base::percentEncodeRfc3986(content.isString() ? content.stringValue() : std::string());
  request->setHttpMethod(ZEDataRequest::kHttpPost);
  request->setRequestApi("/mobile/agent3.json");
  request->requestParams()->set("rurl", ZAUtils_URL::sharedInstance().convertTo20URL(kInnerPath + statjson));
  // Sent as it stands: the engine leaves a request with "third" unsigned.
  request->requestParams()->set("third", "third");
  return request;
}

bool ZAUploadDataLog::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  return true;
}
