#pragma once

// The debate behind a topic: per data id (the signed-in user's), the answer of the
// last lookup by topic name, whose "data" holds the debate's "id" (empty when the
// topic has none) and its "type" ("3" for a red-and-blue debate). Lists look a
// topic up when one of its elements is tapped.

#include "core/ZAProjectData.h"

class ZAPKIDInfoData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  // A GET of the agent endpoint for the task's "topic", written between its # marks.
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The inner path for a topic name; the name is percent-encoded whole, so that
  // its own "&", "=" or "#" stay part of it.
  static std::string innerPathForTopic(const std::string& topic);
};
