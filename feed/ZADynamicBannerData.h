#pragma once

// The feed's banners: per data id (the signed-in user's) the last answer of
// "activity.getBannerInfo", whose "bannerInfo" array holds the banner items.
// Refresh answers are kept on disk, so the feed shows the last banners at once.
// The call has no page size; the strip shows at most ten banners, so an answer
// keeps its first kKeptBanners items, room enough for ten inside their window.

#include "core/ZAProjectData.h"

class ZADynamicBannerData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZADynamicBannerData";
  static constexpr const char* kInnerPath = "/capi/rest.php?method=activity.getBannerInfo";
  static constexpr int kKeptBanners = 50;

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
