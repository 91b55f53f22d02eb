/*
 * Builds the request path for one page of a single user's feed from the owner's id and the paging
 * values.
 */
#include "profile/ZAProfileDynamicData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAProfileDynamicData);

std::string ZAProfileDynamicData::innerPath(std::int64_t fuid, std::int64_t before, std::int32_t n,
                                            std::int32_t start, std::string_view sign) {
  std::string path = "/capi/rest.php?method=feed.getFeedNews&uid=&fuid=" + std::to_string(fuid) +
                     "&before=" + std::to_string(before) + "&n=" + std::to_string(n) +
                     "&flag=all&format=1&face=1&video=2&start=" + std::to_string(start) + "&sign=";
  // The sign closes the query; an empty one leaves "&sign=" without a value.
  path += sign;
  return path;
}
