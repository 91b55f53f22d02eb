#pragma once

// Deletes one of the signed-in user's photos: task arguments "pid", "albumId",
// "uid" and "msgId"; the request sends the photo id whole (a task without one sends
// nothing), and the completion of the inner path fills "uid" with the signed-in
// user. Observers get the usual success or failure.

#include "core/ZAProjectData.h"

class ZADeletePhoto : public ZAProjectData {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
