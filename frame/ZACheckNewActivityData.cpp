#include "frame/ZACheckNewActivityData.h"

#include <typeindex>

#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

namespace {
[[maybe_unused]] const bool registered =
    base::ClassRegistry::add("ZACheckNewActivityData", std::type_index(typeid(ZACheckNewActivityData)),
                             [] { return base::ObjectRef(ZACheckNewActivityData::sharedInstance()); });
}  // namespace

std::shared_ptr<ZACheckNewActivityData> ZACheckNewActivityData::sharedInstance() {
  static base::Singleton<std::shared_ptr<ZACheckNewActivityData>> instance(
      [] { return new std::shared_ptr<ZACheckNewActivityData>(std::make_shared<ZACheckNewActivityData>()); });
  return *instance;
}

std::shared_ptr<ZEDataRequest> ZACheckNewActivityData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, "/capi/rest.php?&method=account.hasNewActivity");
}

bool ZACheckNewActivityData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
