#pragma once

// Who acted on an item: per data id (the item's id) the whole last answer of the
// visitor request, "data" (the visitors, each "uid", "name", "url", "type") and
// "num" (how many there are in all).

#include "core/ZAProjectData.h"

class ZAObjectVisitorListData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAObjectVisitorListData";
  static constexpr const char* kType = "kVisitorList_Int32_Type";
  static constexpr const char* kObjectId = "kVisitorList_Int64_Objectid";
  static constexpr const char* kOwnerId = "kVisitorList_Int64_Ownerid";
  static constexpr const char* kIsForward = "kVisitorList_Int32_IsForward";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return "data"; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  static std::string innerPath(int type, std::int64_t objectId, std::int64_t ownerId, int isForward);
};
