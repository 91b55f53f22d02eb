/*
 * Wraps the changed item as an object reference and broadcasts it on the event bus.
 */
#include "core/ZEUploadQueueItemsManagerNotify.h"

#include "core/ZAUtils_EventBus.h"
#include "core/ZEUploadQueueItem.h"

void ZEUploadQueueItemsManagerNotify::statusChanged(const std::shared_ptr<ZEUploadQueueItem>& item) {
  ZAUtils_EventBus::dispatchEvent(kStateChangeEvent, base::Value(base::ObjectRef(item)));
}
