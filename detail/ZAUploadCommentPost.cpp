/*
 * Turns queued comments, replies and forwards into agent requests and outbox captions. The base
 * class builds the request, and withInnerPath() adds the service path, filled from the task's
 * arguments, as a parameter. When a request fails, shouldAddToFailedUploadQueueForTask() looks in
 * the server's answer for a final refusal; anything else stays queued for retry in the comment and
 * the item forward. A refused comment goes back to its draft instead. The comment and the reply
 * also remember a temporary id, kept under a lock between building the request and building the
 * caption.
 */
#include "detail/ZAUploadCommentPost.h"

#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataRequest.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "detail/DynamicInputDraft.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"

TAVELO_REGISTER_CLASS(ZAUploadCommentPost);
TAVELO_REGISTER_CLASS(ZAUploadCommentReply);
TAVELO_REGISTER_CLASS(ZAUploadForwardPost);
TAVELO_REGISTER_CLASS(ZAUploadRecordForward);

using namespace comment_upload;

namespace {

std::string text(const ZETask& task, const char* key) {
  // An argument that is missing or has no text form becomes "", so the paths and captions below
  // are built even from an incomplete task.
  return ZAUploadDataBase::textForm(task.argDict()->get(key)).value_or("");
}

std::string encoded(const ZETask& task, const char* key) {
  // Escaping keeps an "&" or "=" in the user's text from being read as part of the inner path's
  // own parameters.
  return Utils::urlEncodeString(std::string_view(text(task, key)));
}

// A stored number (decimal text) read with integer conversion, as "%lld" reads it.
std::int64_t integer(const ZETask& task, const char* key) {
  return ZEJson::jsonWithObject(base::Value(task.argDict())).getLongLongForKey(key);
}

std::shared_ptr<ZEDataRequest> withInnerPath(std::shared_ptr<ZEDataRequest> request, const std::string& path,
                                             bool get) {
  // With get false the method chosen by the base class stays, as for both forwards.
  if (get) request->setHttpMethod(ZEDataRequest::kHttpGet);
  // The inner path is not the address of the request; it travels inside it as the "rurl"
  // parameter.
  request->requestParams()->set("rurl", ZAUtils_URL::sharedInstance().convertTo20URL(path));
  return request;
}

void addCaption(ZEUploadQueueItemDetailInfo& info, const std::string& verb, const std::string& name,
                const std::string& kind, const std::string& content) {
  info.setIsSilence(false);
  // Runs marked 0 hold the fixed wording and runs marked 1 the name and the user's text, so a
  // comment reads 评论, owner, 的 plus the kind of item, text. The order of the calls is the order of
  // reading.
  info.addRun(0, verb);
  info.addRun(1, name);
  info.addRun(0, kind);
  info.addRun(1, content);
}

ZEJson errorAnswer(const base::Error& error) {
  // An error without userInfo carries no server answer. The empty object then has neither
  // "errstring" nor "code", so the callers treat the failure as one to retry.
  if (!error.userInfo) return ZEJson();
  return ZEJson::jsonWithObject(error.userInfo->get("errorJson"));
}

}  // namespace

// ---- Shared by the comment and the reply ----

std::string ZACommentUploadBase::tempId() const {
  std::lock_guard lock(mutex_);
  // Returned as a copy made under the lock; a reference could be read while setTempId() changes
  // the string.
  return tempId_;
}

void ZACommentUploadBase::setTempId(std::string tempId) {
  std::lock_guard lock(mutex_);
  tempId_ = std::move(tempId);
}

void ZACommentUploadBase::rememberTempId(const ZETask& task) { setTempId(text(task, kTempId)); }

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZACommentUploadBase::detailInfoWithTempId(const ZETask& task) {
  auto info = ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task);
  // Empty until a request has been built, because only getDataRequestForTask() remembers an id.
  info->setDescription(tempId());
  return info;
}

// ---- Comment ----

void ZAUploadCommentPost::initializeCategory(const CategoryName& name) {
  ZACommentUploadBase::initializeCategory(name);
  // Observing its own category is what brings failures to requestFailedForTask(). This needs a
  // shared owner, so it cannot move into a constructor.
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), kCategory);
}

std::shared_ptr<ZEDataRequest> ZAUploadCommentPost::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  // Without a task there are no arguments to read, and the base class's request is returned as it
  // is. The other three uploads do the same.
  if (!task) return request;
  rememberTempId(*task);
  return withInnerPath(request,
                       "/comment/post.php?&uid=&id=" + encoded(*task, kThreadId) +
                           "&ouid=" + encoded(*task, kOuid) + "&type=" + encoded(*task, kAppId) +
                           "&content=" + encoded(*task, kContent) + "&hidden=0&face=1",
                       true);
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadCommentPost::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = detailInfoWithTempId(task);
  addCaption(*info, "评论", text(task, kOwnerName), "的" + text(task, kObjectName) + " ",
             text(task, kContent));
  return info;
}

bool ZAUploadCommentPost::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZACommentUploadBase::processJson(json, task);
  // Set after the base class has processed the answer. The base's result is not used: this method
  // reports true in every case.
  if (task) task->argDict()->set(kResultCid, json.getObjectForKey("cid"));
  return true;
}

std::string ZAUploadCommentPost::refusalText(const base::Error& error) {
  // Only a text counts as the server's message; a number or a missing field gives "", which means
  // not refused.
  const base::Value& why = errorAnswer(error).getObjectForKey("errstring");
  return why.isString() ? std::string(why.stringValue()) : std::string();
}

bool ZAUploadCommentPost::shouldAddToFailedUploadQueueForTask(const ZETask&, const base::Error& error) const {
  // A dropped connection brings no message, so the comment is queued for retry; an answer with
  // "errstring" set to "too long" is not.
  return refusalText(error).empty();
}

void ZAUploadCommentPost::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                               const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  // The same test as in shouldAddToFailedUploadQueueForTask(), so a comment is never both queued
  // for retry and put back into the draft.
  if (!task || refusalText(error).empty()) return;
  std::string draft = text(*task, kDraftName);
  if (draft.empty()) return;
  // Only when the user has not started a new text for the item meanwhile.
  if (auto kept = DynamicInputDraft::load(draft); kept && !kept->text.empty()) return;
  // The text is saved as typed, not in the escaped form used in the path, so that sending it again
  // does not escape it twice.
  DynamicInputDraft::save(draft, {text(*task, kContent), {}});
}

// ---- Reply ----

std::shared_ptr<ZEDataRequest> ZAUploadCommentReply::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  if (!task) return request;
  rememberTempId(*task);
  return withInnerPath(request,
                       "/comment/reply.php?&uid=&verify=&thread_cid=" + encoded(*task, kThreadId) +
                           "&replycont=" + encoded(*task, kContent) + "&fuid=" + encoded(*task, kFuid) +
                           "&type=" + encoded(*task, kType) + "&id=" + encoded(*task, kId),
                       true);
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadCommentReply::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = detailInfoWithTempId(task);
  addCaption(*info, "回复了", text(task, kReplyName), "的评论 ", text(task, kContent));
  return info;
}

// ---- Forward of an item ----

std::shared_ptr<ZEDataRequest> ZAUploadForwardPost::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  if (!task) return request;
  // The ids are sent as whole numbers, the appid cut to 32 bits; only my_text needs escaping.
  return withInnerPath(
      request,
      "/capi/rest.php?method=Forward.forward&uid=&objid=" + std::to_string(integer(*task, kForwardObjectId)) +
          "&ouid=" + std::to_string(integer(*task, kForwardOuid)) +
          "&appid=" + std::to_string(static_cast<std::int32_t>(integer(*task, kForwardAppId))) +
          "&my_text=" + encoded(*task, kForwardContent),
      false);
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadForwardPost::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task);
  addCaption(*info, "转发了", text(task, kForwardSourceUserName), "的" + text(task, kForwardSourceName),
             text(task, kForwardContent));
  return info;
}

bool ZAUploadForwardPost::shouldAddToFailedUploadQueueForTask(const ZETask&, const base::Error& error) const {
  const base::Value& code = errorAnswer(error).getObjectForKey("code");
  // Only a whole number 20 is final. A missing code, or "20" as text, leaves the forward in the
  // queue for retry.
  return !(code.isInt() && code.intValue() == 20);
}

// ---- Forward of a record ----

std::shared_ptr<ZEDataRequest> ZAUploadRecordForward::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  if (!task) return request;
  // Only the content is escaped, as the record id is printed from a number. This class has no
  // retry rule of its own, so the base class decides what happens after a failure.
  return withInnerPath(
      request,
      "/capi/rest.php?method=Record.forward&uid=&rid=" + std::to_string(integer(*task, kRecordId)) +
          "&content=" + encoded(*task, kRecordContent),
      false);
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadRecordForward::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task);
  addCaption(*info, "转发了", text(task, kRecordSourceUserName), "的记录", text(task, kRecordContent));
  return info;
}
