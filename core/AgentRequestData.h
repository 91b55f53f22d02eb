#pragma once

// A category whose every request is one GET of the agent endpoint at the inner
// path the category builds for the task; the answers are kept per id as
// dictionaries, never cached to disk nor queued for upload. A task the category
// builds no path for makes the default request.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZAProjectData.h"

class AgentRequestData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;

 protected:
  // The inner path for the task; empty where the category makes no call.
  virtual std::string requestPath(const ZETask& task) = 0;
};
