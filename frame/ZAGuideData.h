#pragma once

// Tells the server that the user posts about the update ("version.sendUpdateRecord")
// after the first login of a new client version; the answer is not kept. One
// instance per process; creating it by name yields that instance.

#include "core/ZAProjectData.h"

class ZAGuideData : public ZAProjectData {
 public:
  static std::shared_ptr<ZAGuideData> sharedInstance();

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson&, const std::shared_ptr<ZETask>&) override { return true; }
};
