/*
 * Turns the user's text into a POST whose "rurl" parameter carries the feedback path with the text
 * in its query. The text is read from the task's argDict under kContentKey, so the sender has to
 * put it there first.
 */
#include "account/ZASettingDataFeedBack.h"

#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZASettingDataFeedBack);

std::shared_ptr<ZEDataRequest> ZASettingDataFeedBack::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1)
    return ZAProjectData::getDataRequestForTask(task);
  auto request = ZAProjectData::getDataRequestForTask(task);
  request->setHttpMethod(ZEDataRequest::kHttpPost);
  request->setRequestApi("/mobile/agent3.json");
  // Encoded so that an & in the text does not start another parameter.
  std::string path =
      "/feedback/feedback.php?uid=&content=" + Utils::urlEncodeString(task->argDict()->get(kContentKey));
  request->requestParams()->set("rurl", ZAUtils_URL::sharedInstance().convertTo20URL(path));
  return request;
}
