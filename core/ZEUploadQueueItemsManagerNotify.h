#pragma once

// The upload queue's default delegate: turns every change into the bus event
// "NOTIFY_UPLOADQUEUE_STATECHANGE" with the item as its parameter.

#include "core/ZEUploadManagerDelegate.h"

class ZEUploadQueueItemsManagerNotify : public ZEUploadManagerDelegate {
 public:
  static constexpr const char* kStateChangeEvent = "NOTIFY_UPLOADQUEUE_STATECHANGE";
  void statusChanged(const std::shared_ptr<ZEUploadQueueItem>& item) override;
};
