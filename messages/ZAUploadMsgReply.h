#pragma once

// The replies to a private-message thread ("/msg/post.php") and to a leave-word
// thread ("/comment/reply.php"), sent through the upload queue. Each outbox entry is
// described by the temporary id of its own task, by which the message centre finds
// the reply it shows.

#include "core/ZAUploadDataBase.h"

class ZAUploadMsgReply : public ZAUploadDataBase {
 public:
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
};

class ZAUploadLeaveReply : public ZAUploadDataBase {
 public:
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
};
