#pragma once

// A data category that keeps the whole last answer per data id: a refresh (request
// types 0 to `lastType`) is a GET of the agent endpoint with the category's inner
// path, and every answer replaces the stored dictionary. Where the inner path ends in
// "fuid=", the task's "fuid" argument follows it.

#include "core/ZAProjectData.h"

class ZAWholeAnswerData : public ZAProjectData {
 public:
  explicit ZAWholeAnswerData(const char* innerPath, int lastType = 0)
      : innerPath_(innerPath), lastType_(lastType) {}
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

 private:
  const char* innerPath_;
  int lastType_;
};
