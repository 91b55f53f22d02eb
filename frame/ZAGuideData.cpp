#include "frame/ZAGuideData.h"

#include <typeindex>

#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

namespace {
[[maybe_unused]] const bool registered =
    base::ClassRegistry::add("ZAGuideData", std::type_index(typeid(ZAGuideData)),
                             [] { return base::ObjectRef(ZAGuideData::sharedInstance()); });
}  // namespace

std::shared_ptr<ZAGuideData> ZAGuideData::sharedInstance() {
  static base::Singleton<std::shared_ptr<ZAGuideData>> instance(
      [] { return new std::shared_ptr<ZAGuideData>(std::make_shared<ZAGuideData>()); });
  return *instance;
}

std::shared_ptr<ZEDataRequest> ZAGuideData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, "/capi/rest.php?method=version.sendUpdateRecord");
}
