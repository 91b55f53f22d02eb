#include "account/ZAResetPwdToEmailData.h"

#include <typeindex>

#include "core/ZAConfigs.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

namespace {
[[maybe_unused]] const bool registered =
    base::ClassRegistry::add("ZAResetPwdToEmailData", std::type_index(typeid(ZAResetPwdToEmailData)),
                             [] { return base::ObjectRef(ZAResetPwdToEmailData::sharedInstance()); });
}  // namespace

std::shared_ptr<ZAResetPwdToEmailData> ZAResetPwdToEmailData::sharedInstance() {
  static base::Singleton<std::shared_ptr<ZAResetPwdToEmailData>> instance(
      [] { return new std::shared_ptr<ZAResetPwdToEmailData>(std::make_shared<ZAResetPwdToEmailData>()); });
  return *instance;
}

std::shared_ptr<ZEDataRequest> ZAResetPwdToEmailData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1) return request;
  request->setHttpMethod(ZEDataRequest::kHttpPost);
  request->setTask(task);
  request->setRequestUrl(ZAConfigs::sharedInstance().apiHostStr() + "/users/sendpwd");
  request->requestParams()->set("appid", kAppId);
  const base::Value& email = task->argDict()->get(kEmail);
  request->requestParams()->set("username",
                                email.isString() ? std::string(email.stringValue()) : std::string());
  return request;
}
