/*
 * Turns a task carrying an e-mail address into a POST that asks the API host to send a password.
 */
#include "account/ZAResetPwdToEmailData.h"

#include "core/ZAConfigs.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

TAVELO_REGISTER_SHARED_CLASS(ZAResetPwdToEmailData, sharedInstance);

TAVELO_SHARED_INSTANCE(ZAResetPwdToEmailData, sharedInstance)

std::shared_ptr<ZEDataRequest> ZAResetPwdToEmailData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  // Other request types get the base class's request back untouched.
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1) return request;
  request->setHttpMethod(ZEDataRequest::kHttpPost);
  request->setTask(task);
  request->setRequestUrl(ZAConfigs::sharedInstance().apiHostStr() + "/users/sendpwd");
  request->requestParams()->set("appid", kAppId);
  const base::Value& email = task->argDict()->get(kEmail);
  // The address travels as "username"; if it is absent or not a string, an empty one is sent.
  request->requestParams()->set("username",
                                email.isString() ? std::string(email.stringValue()) : std::string());
  return request;
}
