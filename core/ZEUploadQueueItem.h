#pragma once

// One entry of the upload queue: its number as four-digit text ("0007", also the
// name of its file), what the outbox shows of it, its stored status and the last
// progress reported for its request.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZEEngine.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/Object.h"

class ZEUploadQueueItem : public base::Object, public ZEProgressReceiver {
 public:
  // Stored status: what the index file keeps.
  enum Status : std::int32_t { kFailed = 0, kWaiting = 1, kSucceeded = 2, kUploading = 3 };

  // Receives the progress the item is given.
  class ProgressDelegate {
   public:
    virtual ~ProgressDelegate() = default;
    virtual void setProgress(float progress) = 0;
  };

  ZEUploadQueueItem() = default;
  ZEUploadQueueItem(std::string id, ZEUploadQueueItemDetailInfoRef info, std::int32_t status)
      : uploadQueueItemID_(std::move(id)), uploadQueueItemDetailInfo_(std::move(info)), status_(status) {}

  const std::string& uploadQueueItemID() const { return uploadQueueItemID_; }
  void setUploadQueueItemID(std::string id) { uploadQueueItemID_ = std::move(id); }
  const ZEUploadQueueItemDetailInfoRef& uploadQueueItemDetailInfo() const {
    return uploadQueueItemDetailInfo_;
  }
  void setUploadQueueItemDetailInfo(ZEUploadQueueItemDetailInfoRef info) {
    uploadQueueItemDetailInfo_ = std::move(info);
  }
  bool isSilence() const { return uploadQueueItemDetailInfo_ && uploadQueueItemDetailInfo_->isSilence(); }

  std::int32_t status() const { return status_; }
  void setStatus(std::int32_t status) { status_ = status; }

  // The signed-in user who queued the item ("" when nobody was signed in).
  const std::string& ownerUid() const { return ownerUid_; }
  void setOwnerUid(std::string uid) { ownerUid_ = std::move(uid); }

  float progress() const { return progress_; }
  // Stores the value and passes it on to the progress delegate.
  void setProgress(float progress);
  // The HTTP client's byte counts, as a fraction.
  void setProgress(long long done, long long total) override;
  std::shared_ptr<ProgressDelegate> progressDelegate() const { return progressDelegate_.lock(); }
  void setProgressDelegate(const std::shared_ptr<ProgressDelegate>& delegate) {
    progressDelegate_ = delegate;
  }

  std::string description() const override;

 private:
  std::string uploadQueueItemID_;
  ZEUploadQueueItemDetailInfoRef uploadQueueItemDetailInfo_;
  float progress_ = 0;
  std::int32_t status_ = kWaiting;
  std::string ownerUid_;
  std::weak_ptr<ProgressDelegate> progressDelegate_;
};

using ZEUploadQueueItemRef = std::shared_ptr<ZEUploadQueueItem>;
