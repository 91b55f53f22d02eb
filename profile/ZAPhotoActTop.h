#pragma once

// The service's photo activities (photo.getPhotoActTop), twenty to a page, for the
// signed-in user's id: "actlist" with "total" and "result"; a next page appends its
// activities, asked from the number held. Cached on disk after each refresh.

#include "core/ZAProjectData.h"

class ZAPhotoActTop : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAPhotoActTop";
  static constexpr int kPageSize = 20;

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  bool canGetMoreForID(std::int64_t dataID) const override;
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The activities held for the id.
  ZEJson activities(std::int64_t dataID);
};
