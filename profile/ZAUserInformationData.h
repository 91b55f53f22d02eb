#pragma once

// One user's information (the profile header and card read it): per user id, the
// first user object of the last refresh answer. An answer for the signed-in user
// also brings the user record up to date.

#include "core/ZAProjectData.h"

class ZAUserInformationData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
