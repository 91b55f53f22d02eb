/*
 * Builds the banner request for a task and, when its answer arrives, caps the banner list and
 * merges it into the dictionary stored under the task's data id.
 */
#include "feed/ZADynamicBannerData.h"

#include "core/AnswerLists.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZADynamicBannerData);

std::shared_ptr<ZEDataRequest> ZADynamicBannerData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  // A null task, or one of another request type, is left to the base class.
  if (!task || task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, kInnerPath);
}

bool ZADynamicBannerData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  return refreshMergeDictionarySource(answer_lists::capped(json.json(), {"bannerInfo"}, kKeptBanners),
                                      getZEJsonObjectForID(task->dataID()).json());
}
