#pragma once

// The friends of one user, or a public account's fans ("friend.getFriendList", the
// user's id as data id): "data" in server order, "total", 40 to a page by start
// index. Apart from the signed-in user's own friend list.

#include "profile/ZAProfileListData.h"

class ZAProfileFriendListData : public ZAProfileListData {
 public:
  static constexpr const char* kCategory = "ZAProfileFriendListData";
  static constexpr int kPageSize = 40;

  ZAProfileFriendListData() : ZAProfileListData("data") {}
  std::int32_t getPageSize() const override { return kPageSize; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
