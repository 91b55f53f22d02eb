#pragma once

// Told, on the main thread, that an upload queue item was added, removed or changed.

#include <memory>

class ZEUploadQueueItem;

class ZEUploadManagerDelegate {
 public:
  virtual ~ZEUploadManagerDelegate() = default;
  virtual void statusChanged(const std::shared_ptr<ZEUploadQueueItem>& item) = 0;
};
