#pragma once

// The like of a group topic: "topicid", "uid" (the topic's author) and "gid" as
// text; the answer is kept under the task's data id. Likes of two topics in quick
// succession both go out: a new like never cancels one still running.

#include "core/ZAProjectData.h"

class ZATeamLikeTopicData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZATeamLikeTopicData";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  Supersedes refreshSupersedes() const override { return Supersedes::Nothing; }
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
