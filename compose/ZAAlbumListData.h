#pragma once

// The signed-in user's albums on the service, one list under data id 0, kept in
// memory for the life of the process (a chooser opened again shows it at once).

#include "core/ZAProjectData.h"

class ZAAlbumListData : public ZAProjectData {
 public:
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // A refresh replaces the list with the answer's "albums".
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  bool isUploadQueueTask(const ZETask&) const override { return false; }
};

// Creates an album (photo.createAlbum) and keeps the last answer.
class ZACreateAlbum : public ZAProjectData {
 public:
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }

  bool success() const { return success_; }
  std::int64_t albumId() const { return albumId_; }

 private:
  bool success_ = false;
  std::int64_t albumId_ = 0;
};
