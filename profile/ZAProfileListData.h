#pragma once

// What the profile's paged lists (albums, album photos, covers) share: one
// dictionary per data id, kept in memory only, never an upload; a refresh answer
// replaces it, a next page appends its list; more can be asked while fewer items
// are held than its "total".

#include <optional>
#include <string>

#include "core/ZAProjectData.h"

class ZAProfileListData : public ZAProjectData {
 public:
  explicit ZAProfileListData(const char* listKey) : listKey_(listKey) {}

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return std::string(listKey_); }
  bool canGetMoreForID(std::int64_t dataID) const override;
  // Type 0 replaces, type 1 appends; any other type is refused.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The number of items held for the id.
  int heldCount(std::int64_t dataID) const;

 protected:
  base::DictionaryRef heldDictionary(std::int64_t dataID) const;

 private:
  const char* listKey_;
};
