#pragma once

// The two requests of a repaste's reader: an opinion (a chosen one by its id, or a
// typed one) that also re-shares the repaste, and a plain re-share. Both keep the
// last answer under the task's data id. Ids travel percent-encoded in the inner
// path; the typed opinion arrives already URL-encoded by its sender.

#include "core/ZAProjectData.h"

class RepasteRequestData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The argument as text (numbers in decimal), percent-encoded for an inner path.
  static std::string encodedArg(const ZETask& task, const char* key);
};

// Arguments "tagId" (empty or missing for a typed opinion), "tagString", "fuid" (the
// first sharer) and "repasteId" (the source repaste). The answer's "result" /
// "result" is "0" when the user had given an opinion already.
class ZARepasteDetailTagData : public RepasteRequestData {
 public:
  static constexpr const char* kCategory = "ZARepasteDetailTagData";
  static std::string innerPath(const ZETask& task);
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // True when the stored answer of the id says the opinion was not counted.
  static bool refusedForID(std::int64_t dataId);
};

// Arguments "fuid" (the owner of the shown repaste), "rid" (the source repaste) and
// "reptype" (what is re-shared: "repaste").
class ZARepasteSubmitData : public RepasteRequestData {
 public:
  static constexpr const char* kCategory = "ZARepasteSubmitData";
  static std::string innerPath(const ZETask& task);
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
