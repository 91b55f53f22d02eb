#pragma once

// The upgrade check ("/zeapi/upgrade.php"): keeps, for the task's id, the fields
// of the first "clients" entry whose "cid" is 2 (this client's).

#include <string>

#include "core/ZAProjectData.h"

class ZASettingDataCheckNewVersion : public ZAProjectData {
 public:
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // Whether `offered` is a later version than `current`, compared part by part as
  // numbers ("3.10.0" is later than "3.8.8"; missing parts count as 0). A part that
  // is not a number ends the comparison: such a version is never later.
  static bool isNewerVersion(const std::string& offered, const std::string& current);
};
