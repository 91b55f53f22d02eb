#include "groups/ZATeamShakeData.h"

#include "core/ZEDataManager.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZATeamShakeData);

namespace {

bool carriesCall(const ZETask& task) { return task.dataRequestType() == 0 || task.dataRequestType() == 1; }

}  // namespace

ZATeamShakeData::ZATeamShakeData() : ZATeamData(Shape{.path = kPath}) {}

std::shared_ptr<ZATeamShakeData> ZATeamShakeData::instance() {
  return std::dynamic_pointer_cast<ZATeamShakeData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(kCategory));
}

std::shared_ptr<ZEDataRequest> ZATeamShakeData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (task && carriesCall(*task)) return ZATeamData::getDataRequestForTask(task);
  auto request = ZEBaseData::getDataRequestForTask(task);
  if (request) {
    request->setHttpMethod(ZEDataRequest::kHttpGet);
    request->setRequestApi("/mobile/agent3.json");
  }
  return request;
}

bool ZATeamShakeData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  if (task && carriesCall(*task)) return ZATeamData::processJson(json, task);
  ZAProjectData::processJson(json, task);
  return false;
}

ZEJson ZATeamShakeData::groupList() {
  auto data = instance();
  if (!data) return {};
  std::int64_t me = signedInUid();
  return data->getZEJsonObjectForID(me).getJsonForKey("data").getJsonForKey("group_list");
}
