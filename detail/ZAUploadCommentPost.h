#pragma once

// The upload items of a comment, a reply to a comment, a forward of an item and a
// forward of a record. Each is a GET or POST of the agent endpoint on the upload
// queue whose inner path carries the text percent-escaped, with a four-part
// caption in the outbox: verb, owner, kind of item, text.

#include <mutex>
#include <string>

#include "core/ZAUploadDataBase.h"
#include "core/ZEDataObserver.h"
#include "detail/CommentUploadKeys.h"

// The remembered "tempId" of the last request built, which the detail info gives
// as its description (the message centre matches its pending rows by it).
class ZACommentUploadBase : public ZAUploadDataBase {
 public:
  std::string tempId() const;
  void setTempId(std::string tempId);

 protected:
  void rememberTempId(const ZETask& task);
  std::shared_ptr<ZEUploadQueueItemDetailInfo> detailInfoWithTempId(const ZETask& task);

 private:
  mutable std::mutex mutex_;
  std::string tempId_;
};

class ZAUploadCommentPost : public ZACommentUploadBase, public ZEDataObserver {
 public:
  static constexpr const char* kCategory = comment_upload::kCommentCategory;

  void initializeCategory(const CategoryName& name) override;
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
  // Keeps the new comment's id ("cid") in the task as "result_cid" for the observers.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  // An answer with the server's own message ("errstring") is final: not kept for retry.
  bool shouldAddToFailedUploadQueueForTask(const ZETask& task, const base::Error& error) const override;
  // The server's message of a final refusal, or "".
  static std::string refusalText(const base::Error& error);

  // A refused comment's text goes back to the draft of the input it came from,
  // so the user can change it and send it again.
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
};

class ZAUploadCommentReply : public ZACommentUploadBase {
 public:
  static constexpr const char* kCategory = comment_upload::kReplyCategory;

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
};

class ZAUploadForwardPost : public ZAUploadDataBase {
 public:
  static constexpr const char* kCategory = comment_upload::kForwardCategory;

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
  // The server's code 20 is final; every other failure is kept for retry.
  bool shouldAddToFailedUploadQueueForTask(const ZETask& task, const base::Error& error) const override;
};

class ZAUploadRecordForward : public ZAUploadDataBase {
 public:
  static constexpr const char* kCategory = comment_upload::kRecordForwardCategory;

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
};
