#pragma once

// The two reading calls of one photo, sent by the photo page with the owner's id
// ("uid") and the photo's id ("pid") as task arguments, both sent whole (their
// 32-bit forms would name another photo once ids pass 2^31):
//   ZAPhotoDetail        Photo.getPhotoDetail: the photo with its "user"
//   ZAPhotoGetPhotoInfo  Photo.getPhotoInfo: its like count "zan" and "activity"
// Each keeps the last answer's "data" on its single instance, and in the store of
// the task's data id for screens that read the store. A second request of the same
// category replaces what the first left. Nothing is cached on disk.

#include "core/ZAProjectData.h"

class ZAPhotoReadingData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

 protected:
  // "Photo.getPhotoDetail" or "Photo.getPhotoInfo".
  virtual const char* method() const = 0;
  // The answer's "data", absent when it has none.
  base::Value data_;
};

class ZAPhotoDetail : public ZAPhotoReadingData {
 public:
  static constexpr const char* kCategory = "ZAPhotoDetail";
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  bool success() const { return success_; }
  const base::Value& dictionary() const { return data_; }

 protected:
  const char* method() const override { return "Photo.getPhotoDetail"; }

 private:
  bool success_ = false;
};

class ZAPhotoGetPhotoInfo : public ZAPhotoReadingData {
 public:
  static constexpr const char* kCategory = "ZAPhotoGetPhotoInfo";
  const base::Value& value() const { return data_; }

 protected:
  const char* method() const override { return "Photo.getPhotoInfo"; }
};
