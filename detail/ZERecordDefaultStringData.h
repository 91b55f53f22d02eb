#pragma once

// The prompt that the record composer shows in its empty text area, chosen by the
// server. Sent at start-up and on each return to the foreground (data id 0); the
// last answer is kept in the user's cache, so a failed request or a restart keeps
// the prompt of the run before. The composer reads "data" / "defaultString".

#include "core/ZAProjectData.h"

class ZERecordDefaultStringData : public ZAProjectData {
 public:
  static constexpr const char* kInnerPath = "/capi/rest.php?&method=record.getHomeRecordDefaultTitle";

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
