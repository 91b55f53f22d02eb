#pragma once

// The splash advertisement list ("Loading.getLoadingList"): a refresh answer is
// merged into the stored dictionary of its data id; nothing is cached on disk or
// queued for upload.

#include "core/ZAProjectData.h"

class ZAScreenImageData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAScreenImageData";
  static constexpr const char* kInnerPath = "/capi/rest.php?&method=Loading.getLoadingList";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
