#pragma once

// The records of one user (data id: that user's id), as the record list shows them
// in the feed's item layout: pages of "Record.getList" by the count held, kept and
// merged like the home feed (paging cursor, "sign", "hasmore"), cached on disk,
// and patched in place like the feed when the user's comments, forwards, record
// forwards and likes succeed.

#include "feed/DynamicData.h"

class ZARecordGetList : public DynamicData {
 public:
  static constexpr const char* kCategory = "ZARecordGetList";
  // The inner path of a page from `start` of the user's records.
  static std::string innerPath(std::int32_t start, std::int64_t fuid);

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
