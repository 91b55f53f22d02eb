#pragma once

// The upload item of one photo sent to one of the user's albums. The photo waits
// in a PNG of the category's per-user cache folder, named after the MD5 of its
// time stamp, until the server has it.

#include <memory>
#include <string>

#include "core/ZAUploadDataBase.h"

class ZAUploadDataAlbum : public ZAUploadDataBase {
 public:
  static constexpr const char* kName = "DICTKEY_UPLOADABLUM_NAME";
  static constexpr const char* kTimestamp = "DICTKEY_UPLOADABLUM_TIMESTAMP";
  static constexpr const char* kAlbumId = "DICTKEY_UPLOADABLUM_ALBUMID";
  static constexpr const char* kAlbumName = "DICTKEY_UPLOADABLUM_ALBUMNAME";
  static constexpr const char* kSrcFileName = "DICTKEY_UPLOADABLUM_SRCFILENAME";
  static constexpr const char* kContent = "DICTKEY_UPLOADABLUM_CONTENT";
  static constexpr const char* kLocation = "kUploadAblumDataKeyLocation";
  static constexpr const char* kLat = "kUploadAblumDataKeyLat";
  static constexpr const char* kLon = "kUploadAblumDataKeyLon";
  static constexpr const char* kActId = "kUploadAblumDataKeyActId";

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // Deletes the photo's file once the server has it.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
  // The base's dictionary after the photo is written to its file; nothing when it
  // cannot be written.
  base::DictionaryRef serialize(const ZETask& task) override;
  void discardUploadFiles(const ZETask& task) override;

  std::string _getCacheImage(const ZETask& task) const;
};
