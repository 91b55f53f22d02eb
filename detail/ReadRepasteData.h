#pragma once

// Today's popular repastes and what friends re-shared: per data id (the signed-in
// user's id) the answer {"replists", "total"}; a refresh replaces it (and is kept
// on disk), a further page asks from the count held and the last id and appends.

#include "core/ZAProjectData.h"

class ReadRepasteData : public ZAProjectData {
 public:
  static constexpr const char* kListKey = "replists";

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return std::string(kListKey); }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  std::string innerPath(const ZETask& task);

 protected:
  virtual const char* pathHead() const = 0;
};

class ZAReadRepasteHotData : public ReadRepasteData {
 public:
  static constexpr const char* kCategory = "ZAReadRepasteHotData";

 protected:
  const char* pathHead() const override { return "/repaste/hot.php"; }
};

class ZAReadRepasteFriendData : public ReadRepasteData {
 public:
  static constexpr const char* kCategory = "ZAReadRepasteFriendData";
  // While fewer items are held than the answer's "total".
  bool canGetMoreForID(std::int64_t dataID) const override;

 protected:
  const char* pathHead() const override { return "/repaste/friend.php"; }
};
