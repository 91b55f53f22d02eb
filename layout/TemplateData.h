#pragma once

// The starting point of a new paged list category: a dictionary per id holding
// the items under "list" and their number under "total", paged by the "time" of
// the last item. A concrete category names its inner path; this one sets none.

#include "core/ZAProjectData.h"

class TemplateData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::int32_t getPageSize() const override { return 20; }
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return std::string("list"); }
  // While the stored list holds fewer items than the stored "total".
  bool canGetMoreForID(std::int64_t dataID) const override;
  // Refresh and get-more are POSTs to the agent endpoint.
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // Refresh replaces the stored data, get-more appends the answer's list.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
