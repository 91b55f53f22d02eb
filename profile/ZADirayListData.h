#pragma once

// One user's diaries ("/diary/list.php", the owner's id as data id): "diarylist"
// in server order, "total", 20 to a page by start index.

#include "profile/ZAProfileListData.h"

class ZADirayListData : public ZAProfileListData {
 public:
  static constexpr const char* kCategory = "ZADirayListData";
  static constexpr int kPageSize = 20;

  ZADirayListData() : ZAProfileListData("diarylist") {}
  std::int32_t getPageSize() const override { return kPageSize; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
