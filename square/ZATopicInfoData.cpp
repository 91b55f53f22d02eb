/*
 * Gives the base class the request path, with a placeholder for the word.
 */
#include "square/ZATopicInfoData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZATopicInfoData);

ZATopicInfoData::ZATopicInfoData()
    : WapGameData("/capi/rest.php?&method=Record.getTopicInfo&topic={TOPIC_INFO_KEY_WORD}") {}
