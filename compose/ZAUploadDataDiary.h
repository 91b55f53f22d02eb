#pragma once

// The upload item of a diary entry: a GET of the agent endpoint with the title,
// the text and the place in the inner path.

#include "core/ZAUploadDataBase.h"

class ZAUploadDataDiary : public ZAUploadDataBase {
 public:
  static constexpr const char* kTitle = "kDiaryWriteDataKeyTitle";
  static constexpr const char* kContent = "kDiaryWriteDataKeyContent";
  static constexpr const char* kLocation = "kDiaryWriteDataKeyLocation";
  static constexpr const char* kLat = "kDiaryWriteDataKeyLat";
  static constexpr const char* kLon = "kDiaryWriteDataKeyLon";

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
};
