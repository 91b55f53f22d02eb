#pragma once

// The recent visitors of one user's page ("visitor.getHomeVisitor", the visited
// user's id as data id): "userlist" most recent first, "total" visitors listable,
// "allvcount" visits in all; 40 to a page, the next page older than the "time" of
// the last visitor of the latest answer.

#include "profile/ZAProfileListData.h"

class ZAProfileVisitorData : public ZAProfileListData {
 public:
  static constexpr const char* kCategory = "ZAProfileVisitorData";
  static constexpr int kPageSize = 40;

  ZAProfileVisitorData() : ZAProfileListData("userlist") {}
  std::int32_t getPageSize() const override { return kPageSize; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
