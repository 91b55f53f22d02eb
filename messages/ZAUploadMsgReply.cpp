/*
 * Builds the request and the outbox entry for the two kinds of reply. Each method first lets the
 * base class make its object, then adds what the reply needs: an "rurl" parameter holding the
 * address to call, or the entry's description, silence flag and text. Everything variable comes
 * from the task's argument dictionary.
 */
#include "messages/ZAUploadMsgReply.h"

#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataRequest.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAUploadMsgReply);
TAVELO_REGISTER_CLASS(ZAUploadLeaveReply);

namespace {

// An argument with no text form reads as empty, so the callers below need no check of their own.
std::string text(const ZETask& task, const char* key) {
  return ZAUploadDataBase::textForm(task.argDict()->get(key)).value_or("");
}

// Without the encoding, an "&" typed in a reply would end its parameter and start another.
std::string encoded(const ZETask& task, const char* key) {
  return Utils::urlEncodeString(std::string_view(text(task, key)));
}

// The task's own temporary id, whatever request was built last.
std::shared_ptr<ZEUploadQueueItemDetailInfo> describedByTempId(
    std::shared_ptr<ZEUploadQueueItemDetailInfo> info, const ZETask& task) {
  info->setDescription(text(task, "tempId"));
  return info;
}

}  // namespace

// The address needs the task's arguments, so a null task gets the base request unchanged.
std::shared_ptr<ZEDataRequest> ZAUploadMsgReply::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  if (!task) return request;
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  request->requestParams()->set("rurl", ZAUtils_URL::sharedInstance().convertTo20URL(
                                            "/msg/post.php?&uid=&verify=&mid=" + encoded(*task, "mid") +
                                            "&touid=&msgcont=" + encoded(*task, "content")));
  return request;
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadMsgReply::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = describedByTempId(ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task), task);
  info->setIsSilence(true);
  return info;
}

std::shared_ptr<ZEDataRequest> ZAUploadLeaveReply::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  if (!task) return request;
  request->requestParams()->set(
      "rurl", ZAUtils_URL::sharedInstance().convertTo20URL(
                  "/comment/reply.php?&uid=&verify=&thread_cid=" + encoded(*task, "thread_id") +
                  "&fuid=&replycont=" + encoded(*task, "content") + "&face=1"));
  return request;
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadLeaveReply::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = describedByTempId(ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task), task);
  info->setIsSilence(false);
  // The runs follow reading order: for the content "ok" they are "回复了", "的留言 " and "ok".
  info->addRun(0, "回复了");
  info->addRun(0, "的留言 ");
  info->addRun(1, text(task, "content"));
  return info;
}
