/*
 * Turns a task's arguments into the agent request for adding friends. getDataRequestForTask passes
 * the path from innerPath to agentRequest, and innerPath ends with whatever captchaQuery yields,
 * so a first attempt and a captcha retry take the same route.
 */
#include "detail/ZAAddMoreFriendData.h"

#include "core/Utils.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/UrlCoding.h"

TAVELO_REGISTER_CLASS(ZAAddMoreFriendData);

std::string ZAAddMoreFriendData::innerPath(const ZETask& task) {
  std::string touid;
  if (const auto& uids = task.argDict()->get(kUidsKey).arrayValue())
    for (const auto& uid : *uids) {
      // The comma depends on the text gathered so far, not on the index: ids "12" and 34 give
      // "12,34".
      if (!touid.empty()) touid += ",";
      touid += uid.isString() ? base::percentEncodeRfc3986(uid.stringValue())
                              : (uid.isNumber() ? std::to_string(uid.intValue()) : std::string());
    }
  return "capi/rest.php?&method=friend.addMoreFriend&uid=&verify=&content=" +
         Utils::urlEncodeString(std::string_view(kGreeting)) + "&touid=" + touid + captchaQuery(task);
}

std::string ZAAddMoreFriendData::captchaQuery(const ZETask& task) {
  const base::Value& code = task.argDict()->get("code");
  const base::Value& rcode = task.argDict()->get("rcode");
  // One text without the other counts as no captcha answer, so neither parameter is sent.
  if (!code.isString() || !rcode.isString() || code.stringValue().empty() || rcode.stringValue().empty())
    return {};
  return "&code=" + Utils::urlEncodeString(code) + "&rcode=" + Utils::urlEncodeString(rcode);
}

std::shared_ptr<ZEDataRequest> ZAAddMoreFriendData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  // Task types other than 0 and 1 are left to the base class.
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1)
    return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, innerPath(*task));
}
