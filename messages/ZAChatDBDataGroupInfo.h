#pragma once

// A multi-person chat as the chat store keeps it: id, member count, name, members.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ZEJson.h"

class ZAChatDBDataGroupInfo {
 public:
  static ZAChatDBDataGroupInfo data() { return {}; }

  std::string gid;
  std::int32_t member = 0;
  std::string groupName;
  std::vector<std::string> uids;

  // {"gid", "member", "groupname", "uids"}.
  ZEJson convert2ZEJson() const;
  void fromZEJson(const ZEJson& json);
};
