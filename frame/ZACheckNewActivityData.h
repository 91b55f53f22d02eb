#pragma once

// Whether the server has new activities for the user ("account.hasNewActivity"):
// each answer replaces the stored dictionary of its data id and is cached. One
// instance per process; creating it by name yields that instance.

#include "core/ZAProjectData.h"

class ZACheckNewActivityData : public ZAProjectData {
 public:
  static std::shared_ptr<ZACheckNewActivityData> sharedInstance();

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
