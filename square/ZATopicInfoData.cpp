#include "square/ZATopicInfoData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZATopicInfoData);

std::string ZATopicInfoData::innerPath(const ZETask& task) const {
  return "/capi/rest.php?&method=Record.getTopicInfo&topic=" + arg(task, kArgWord);
}
