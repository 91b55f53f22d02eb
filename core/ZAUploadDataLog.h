#pragma once

// The usage log's batch upload: the whole log as JSON text, posted unsigned to the
// agent endpoint as the inner call "log.statlog". Not cached, never queued.

#include "core/ZAProjectData.h"

class ZAUploadDataLog : public ZAProjectData {
 public:
  static constexpr const char* kLogDataKeyContent = "kLogDataKeyContent";
  static constexpr const char* kInnerPath = "/capi/rest.php?method=log.statlog&uid=&statjson=";

  bool isUploadQueueTask(const ZETask&) const override { return false; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
