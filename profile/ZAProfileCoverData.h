#pragma once

// The profile cover, for the signed-in user:
//   ZAProfileCoverListData      the preset covers (setting.getCover): "list" of
//                               {"id", "url", "thumb"}, "total", "default" {"id"}
//                               the current one, which becomes the user's cover id
//   ZAProfileSetCoverData       a preset chosen (setting.setCover)
//   ZAProfileSetCoverImageData  an own picture uploaded as the cover
//                               ("/photo/post_pc.php" with "cover=1"), at once on
//                               the general queue
// A choice that went through changes the cover id and address of the user record
// and writes the record; an uploaded picture is also kept in the picture cache
// under its new address, so the cover shows without a download.

#include "core/ZAProjectData.h"
#include "profile/ZAProfileListData.h"

class ZAProfileCoverListData : public ZAProfileListData {
 public:
  static constexpr const char* kCategory = "ZAProfileCoverListData";
  ZAProfileCoverListData() : ZAProfileListData("list") {}
  std::int32_t getPageSize() const override { return 99; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

class ZAProfileSetCoverData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAProfileSetCoverData";
  static constexpr const char* kCoverId = "kSetCover_Int32_CoverId";
  static constexpr const char* kCoverUrl = "kSetCover_Str_CoverUrl";
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

class ZAProfileSetCoverImageData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAProfileSetCoverImageData";
  static constexpr const char* kPicture = "DICTKEY_UPLOADABLUM_CONTENT";
  static constexpr const char* kAlbumName = "【桔瓦晴杉版】手机背景图";
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // No "cover" in the answer counts as a failure.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
