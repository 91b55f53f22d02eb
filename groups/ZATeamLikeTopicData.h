#pragma once

// The like of a group topic: "topicid", "uid" (the topic's author) and "gid" as
// text; the answer is not read.

#include "core/ZAProjectData.h"

class ZATeamLikeTopicData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZATeamLikeTopicData";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
