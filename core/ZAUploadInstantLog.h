#pragma once

// One usage line sent on its own at once: a GET of the web site's
// "/interface/log3.php" with the line's key, the user (or device) and the value.
// Not cached, never queued.

#include "core/ZAProjectData.h"

class ZAUploadInstantLog : public ZAProjectData {
 public:
  static constexpr const char* kKey = "kUploadInstantLog_Str_Key";
  static constexpr const char* kObj = "kUploadInstantLog_Str_Obj";
  static constexpr const char* kPath = "/interface/log3.php";

  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
