#include "groups/ZATeamLikeTopicData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZATeamLikeTopicData);

ZATeamLikeTopicData::ZATeamLikeTopicData()
    : ZATeamData(Shape{.path = "/capi/rest.php?method=bbs.likeTopic&fuid={uid}&topicid={topicid}&gid={gid}",
                       .action = true}) {}
