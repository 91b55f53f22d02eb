#pragma once

// The pages of a repaste and of a diary: the server renders the item as an HTML
// document and answers it with the fields the page's buttons need. Each answer
// replaces the one stored under the item's id; a repaste's lives in memory for the
// run, a diary's is also kept on disk. Ids travel percent-encoded in the inner path.

#include "detail/RepasteRequests.h"

// Arguments "repasteId", "fuid" (the owner of the repaste) and "uid". Answer:
// "content", "title", "suid", "surpid", "newflag", "selfliked", "taglist", "vnum".
class ZARepasteDetailData : public RepasteRequestData {
 public:
  static constexpr const char* kCategory = "ZARepasteDetailData";
  static std::string innerPath(const ZETask& task);
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};

// Arguments "diaryId", "fuid" (the owner) and, for a protected diary, "password". Answer: "content", "did",
// "fuid", "zan".
class ZADiaryDetailData : public RepasteRequestData {
 public:
  static constexpr const char* kCategory = "ZADiaryDetailData";
  bool isAutoCache() const override { return true; }
  static std::string innerPath(const ZETask& task);
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};
