/*
 * Byte counts become a fraction that is stored, then relayed to a delegate held weakly.
 */
#include "core/ZEUploadQueueItem.h"

void ZEUploadQueueItem::setProgress(float progress) {
  progress_ = progress;
  if (auto delegate = progressDelegate_.lock()) delegate->setProgress(progress);
}

void ZEUploadQueueItem::setProgress(long long done, long long total) {
  // 30 of 120 bytes gives 0.25; a total of zero gives 0, avoiding the division.
  setProgress(total > 0 ? static_cast<float>(static_cast<double>(done) / static_cast<double>(total)) : 0.0f);
}

std::string ZEUploadQueueItem::description() const {
  return "<ZEUploadQueueItem " + uploadQueueItemID_ + " status:" + std::to_string(status_) + ">";
}
