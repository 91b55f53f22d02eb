#pragma once

// A check-in ("lbs.checkIn") through the upload queue: the text with mentions and
// faces in their wire forms, the place and at most one photo (part "photo"). The
// photo waits in a file of the category's folder named after the composing time,
// so that a check-in read back from the queue after a restart still has it; the
// file goes once the server has the check-in.

#include <memory>
#include <string>

#include "core/ZAUploadDataBase.h"

class ZAUploadDataCheckIn : public ZAUploadDataBase {
 public:
  static constexpr const char* kCategory = "ZAUploadDataCheckIn";
  static constexpr const char* kTitle = "kCheckInDataKeytitle";
  static constexpr const char* kTimestamp = "kCheckInDataKeyTimestamp";
  static constexpr const char* kHasPhoto = "kCheckInDataKeyHasPhoto";
  static constexpr const char* kPhoto = "kCheckInDataKeyPhoto";
  static constexpr const char* kPoiid = "kCheckInDataKeyPoiid";
  static constexpr const char* kLat = "kCheckInDataKeylat";
  static constexpr const char* kLon = "kCheckInDataKeylon";

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // The photo file goes once the server has the check-in. Always true.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
  // The base's dictionary without the photo, which is written as PNG beside it
  // first; nothing when it cannot be written.
  base::DictionaryRef serialize(const ZETask& task) override;
  void discardUploadFiles(const ZETask& task) override;

  // "uploadcheckInpic_<md5 of "%f" of the timestamp>.png" in the folder; "" without one.
  std::string cachedPhotoPath(const ZETask& task) const;
  // The inner path sent in "rurl", before completion.
  static std::string innerPathForTask(const ZETask& task);
};
