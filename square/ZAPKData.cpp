#include "square/ZAPKData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAPKInfoData);
TAVELO_REGISTER_CLASS(PKRecordData);
TAVELO_REGISTER_CLASS(PKRecordBlueData);
TAVELO_REGISTER_CLASS(PKVoteData);

std::string ZAPKInfoData::innerPath(const ZETask& task) const {
  return "/capi/rest.php?&method=Topic.getPKInfoByTopicid&topicid=" + arg(task, "topicid");
}

std::string PKRecordData::innerPath(const ZETask& task) const {
  return "/capi/rest.php?&method=Topic.getPKRecordsList&topicid=" + arg(task, "topicid") +
         "&pktype=" + camp() + "&start=0&num=60";
}

std::string PKVoteData::innerPath(const ZETask& task) const {
  return "/capi/rest.php?&method=Topic.pkvote&topicid=" + arg(task, "topicid") +
         "&pktype=" + arg(task, "pktype");
}
