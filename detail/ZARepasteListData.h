#pragma once

// One user's repastes, 20 a page and paged by the last item's id; per data id (the
// user's id) the answer {"replists": [...]}, kept in memory for the run.

#include "core/ZAProjectData.h"

class ZARepasteListData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZARepasteListData";
  static constexpr const char* kFuidKey = "kRepasteListDataKeyFuid";
  static constexpr const char* kListKey = "replists";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return std::string(kListKey); }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  // The inner path of the task: the first page, or the page after the last stored item.
  std::string innerPath(const ZETask& task);
};
