#pragma once

// Base of the chat calls: never cached, never kept for the upload queue, and sent
// on the engine's chat queue.

#include "core/ZAProjectData.h"

class ZAChatDataBase : public ZAProjectData {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
