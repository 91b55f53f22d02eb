#pragma once

// Friend requests to one or more users (kAddMoreFriendDataKeyUIDS: their ids as
// text), with the service's standard greeting.

#include "core/ZAProjectData.h"

class ZAAddMoreFriendData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAAddMoreFriendData";
  static constexpr const char* kUidsKey = "kAddMoreFriendDataKeyUIDS";
  static constexpr const char* kGreeting = "亲,加个好友吧~";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  // The inner path; each id percent-encoded, joined by ",".
  static std::string innerPath(const ZETask& task);
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
