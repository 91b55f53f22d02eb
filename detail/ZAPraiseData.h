#pragma once

// A like of an item: "appId" (its kind), "itemId" and "touid" (its owner) as text.
// Sent straight to the engine; the screens and list caches that show like counts
// observe the category and raise their own counters when it succeeds.

#include "core/ZAProjectData.h"

class ZAPraiseData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAPraiseData";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
