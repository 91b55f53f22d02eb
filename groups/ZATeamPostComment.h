#pragma once

// A comment on a group topic, or a reply to one of its comments
// ("bbs.postComment"), sent through the upload queue as a GET of the agent
// endpoint. Arguments: "content", "fuid" (the commenting user), "gid", "topicid",
// "objtype" (1 a comment on the topic, 2 a reply to a comment) and "objid" (the
// topic, or the replied comment's id, taken whole).

#include <memory>
#include <string>

#include "core/ZAUploadDataBase.h"

class ZATeamPostComment : public ZAUploadDataBase {
 public:
  static constexpr const char* kCategory = "ZATeamPostComment";

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // Nothing is kept of the answer.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  // Not silent: the status bar reports the upload; the outbox shows the text.
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;

  static std::string innerPathForTask(const ZETask& task);
};
