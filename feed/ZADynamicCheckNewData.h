#pragma once

// The new-feed check call "news.hasFeedNew": asks whether the home feed has items
// newer than the newest one held ("lastTime", its "ctime") for the held "sign";
// the last answer is kept per data id.

#include "core/ZAProjectData.h"

class ZADynamicCheckNewData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZADynamicCheckNewData";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
