#pragma once

// One user's own feed, as that user's profile page shows it below its header (data
// id: the user's id): pages of "feed.getFeedNews" for that user, merged like the
// home feed ("news", "sign", "hasmore", the paging cursor), with the owner's
// summary that the page header reads ("logo", "note", "cover", "applist", ...).
// Kept in memory for the run only, so a page opened again shows its last answer
// at once; patched in place like the home feed when the user's comments,
// forwards and likes succeed.

#include "feed/DynamicData.h"

class ZAProfileDynamicData : public DynamicData {
 public:
  static constexpr const char* kCategory = "ZAProfileDynamicData";
  // The owner's id, put into every task by the profile page.
  static constexpr const char* kArgFuid = "kProfileDynamic_Int64_Fuid";
  static std::string innerPath(std::int64_t fuid, std::int64_t before, std::int32_t n, std::int32_t start,
                               std::string_view sign);

  bool isAutoCache() const override { return false; }

 protected:
  std::string pagePath(const ZEJson& args, std::int32_t n, std::int64_t before, std::int32_t start,
                       std::string_view sign) const override {
    return innerPath(args.getIdForKey(kArgFuid).value(), before, n, start, sign);
  }
};
