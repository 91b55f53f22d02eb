#pragma once

// Friend requests to one or more users (kAddMoreFriendDataKeyUIDS: their ids as
// text), with the service's standard greeting. A request refused for a captcha is
// sent again with the typed "code" and the challenge's "rcode" in its arguments.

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
  // "&code=...&rcode=..." (each value percent-encoded) when the task's arguments
  // hold both as non-empty texts, else nothing. Every friend request appends it.
  static std::string captchaQuery(const ZETask& task);
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
