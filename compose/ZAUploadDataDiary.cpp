/*
 * Turns a queued diary task into its web request and into the line shown for it in the upload
 * queue. Both methods let the base class build the object first and then fill it from the task's
 * argument dictionary.
 */
#include "compose/ZAUploadDataDiary.h"

#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAUploadDataDiary);

namespace {
// A value without a text form is encoded as an empty string, so the query keeps the parameter name
// with nothing after it.
std::string encoded(const ZETask& task, const char* key) {
  auto text = ZAUploadDataBase::textForm(task.argDict()->get(key)).value_or("");
  return Utils::urlEncodeString(std::string_view(text));
}
}  // namespace

std::shared_ptr<ZEDataRequest> ZAUploadDataDiary::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  // Request types other than 0 and 1 keep the base's request untouched.
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1) return request;
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  std::string path = "/diary/post_multipart.php?&uid=&verify=&title=" + encoded(*task, kTitle) +
                     "&content=" + encoded(*task, kContent);
  // The coordinates are encoded like the name: a place's fields cannot add to the query.
  if (task->argDict()->contains(kLocation))
    path += "&location=" + encoded(*task, kLocation) + "&lat=" + encoded(*task, kLat) +
            "&lon=" + encoded(*task, kLon);
  // The inner path travels as one parameter, "rurl", after convertTo20URL has rewritten it.
  request->requestParams()->set("rurl", ZAUtils_URL::sharedInstance().convertTo20URL(path));
  return request;
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadDataDiary::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task);
  std::string title = textForm(task.argDict()->get(kTitle)).value_or("");
  info->setDescription("写日记:" + title);
  info->addRun(0, "写日记 ");
  info->addRun(1, title);
  return info;
}
