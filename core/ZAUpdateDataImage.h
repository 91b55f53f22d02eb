#pragma once

// A single photo uploaded to the album service. The photo waits in a PNG of the
// application's caches folder, named after its time stamp, until the server has
// accepted it.

#include <memory>
#include <string>

#include "core/ZAUploadDataBase.h"

class ZAUpdateDataImage : public ZAUploadDataBase {
 public:
  static constexpr const char* kPicContent = "DICTKEY_UPLOAD_PIC_CONTENT";
  static constexpr const char* kPicName = "DICTKEY_UPLOAD_PIC_NAME";
  static constexpr const char* kPicTimestamp = "DICTKEY_UPLOAD_PIC_TIMESTAMP";

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // Deletes the photo's file once the server has it. Always true.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
  // The application's caches folder, created when missing.
  std::string getCacheDir() const override;
  // The base's dictionary, after the photo is written to its file; nothing when it
  // cannot be written.
  base::DictionaryRef serialize(const ZETask& task) override;

  void discardUploadFiles(const ZETask& task) override;

  // "uploadpic_<md5 of the time stamp text>.png" in the caches folder.
  std::string _getCacheImage(const ZETask& task) const;
};
