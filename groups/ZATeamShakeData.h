#pragma once

// The groups a shake finds ("bbs.getShakeGroup"): the last answer whole, per data
// id (the signed-in user's). Kept in memory only. First pages and further pages
// carry the call; any other request type goes out without one and its answer is
// not taken.

#include <memory>

#include "groups/ZATeamData.h"

class ZATeamShakeData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamShakeData";
  static constexpr const char* kPath = "/capi/rest.php?&method=bbs.getShakeGroup&";
  ZATeamShakeData();
  static std::shared_ptr<ZATeamShakeData> instance();

  // The found groups held for the signed-in user: "data" -> "group_list".
  static ZEJson groupList();
};
