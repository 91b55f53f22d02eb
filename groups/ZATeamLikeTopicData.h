#pragma once

// The like of a group topic: "topicid", "uid" (the topic's author) and "gid" as
// text; the answer is kept under the task's data id. Likes of two topics in quick
// succession both go out: a new like never cancels one still running.

#include "groups/ZATeamData.h"

class ZATeamLikeTopicData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamLikeTopicData";
  ZATeamLikeTopicData();
};
