#pragma once

// One user's photo albums ("/photo/albumlist.php"), the owner's id as data id:
// "albums" in server order, "total", paged by start index, 1000 to a page.

#include "profile/ZAProfileListData.h"

class ZAProfileAlbumData : public ZAProfileListData {
 public:
  static constexpr const char* kCategory = "ZAProfileAlbumData";
  static constexpr int kPageSize = 1000;

  ZAProfileAlbumData() : ZAProfileListData("albums") {}
  std::int32_t getPageSize() const override { return kPageSize; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
