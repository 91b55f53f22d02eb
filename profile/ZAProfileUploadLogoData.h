#pragma once

// The signed-in user's new avatar ("/photo/upload_logo.php", posted with the
// picture as "upload_img"; data id the user's id; argument "upload_logo" the
// cropped picture). The answer's "iconsrc" becomes the user record's avatar, and the
// picture is cached under the old addresses so that every view still showing them
// shows the new one without a download.

#include "core/ZAProjectData.h"

class ZAProfileUploadLogoData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAProfileUploadLogoData";
  static constexpr const char* kPicture = "upload_logo";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
