#pragma once

// A free-text message from the user to the service ("/feedback/feedback.php").

#include "core/ZAProjectData.h"

class ZASettingDataFeedBack : public ZAProjectData {
 public:
  static constexpr const char* kContentKey = "kSettingFeedBackDataKeyContent";

  bool isUploadQueueTask(const ZETask&) const override { return false; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson&, const std::shared_ptr<ZETask>&) override { return true; }
};
