/*
 * Gives each debate call its path template and registers the classes; the rest comes from
 * WapGameData, whose placeholders take the task's arguments.
 */
#include "square/ZAPKData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAPKInfoData);
TAVELO_REGISTER_CLASS(PKRecordData);
TAVELO_REGISTER_CLASS(PKRecordBlueData);
TAVELO_REGISTER_CLASS(PKVoteData);

ZAPKInfoData::ZAPKInfoData()
    : WapGameData("/capi/rest.php?&method=Topic.getPKInfoByTopicid&topicid={topicid}") {}

// The red camp ("0"); the blue one asks the same of camp "1".
PKRecordData::PKRecordData()
    : WapGameData("/capi/rest.php?&method=Topic.getPKRecordsList&topicid={topicid}&pktype=0&start=0&num=60") {
}

// Goes through the constructor that PKRecordData inherits from WapGameData, so the blue path goes
// in instead of the red one.
PKRecordBlueData::PKRecordBlueData()
    : PKRecordData(
          "/capi/rest.php?&method=Topic.getPKRecordsList&topicid={topicid}&pktype=1&start=0&num=60") {}

PKVoteData::PKVoteData()
    : WapGameData("/capi/rest.php?&method=Topic.pkvote&topicid={topicid}&pktype={pktype}") {}
