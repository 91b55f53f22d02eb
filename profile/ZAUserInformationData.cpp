#include "profile/ZAUserInformationData.h"

#include <mutex>

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAUserInformationData);

namespace {
std::mutex& updaterMutex() {
  static std::mutex m;
  return m;
}
ZAUserInformationData::MyUserInfoUpdater& updater() {
  static ZAUserInformationData::MyUserInfoUpdater u;
  return u;
}
}  // namespace

bool ZAUserInformationData::setMyUserInfoUpdater(MyUserInfoUpdater u) {
  std::lock_guard lock(updaterMutex());
  updater() = std::move(u);
  return true;
}

std::shared_ptr<ZEDataRequest> ZAUserInformationData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1)
    return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, "/friend/getuserinfos.php?&uid=&uids=" + std::to_string(task->dataID()));
}

bool ZAUserInformationData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZEJson friends = json.getJsonForKey("friends");
  ZEJson user = friends.getJsonForIndex(0);
  bool hasUser = user.json().isDictionary();
  if (!hasUser) user = ZEJson::jsonWithDictonary();
  std::string me = currentUserId();
  if (hasUser && !me.empty() && std::to_string(task->dataID()) == me) {
    MyUserInfoUpdater u;
    {
      std::lock_guard lock(updaterMutex());
      u = updater();
    }
    if (u) u(user);
  }
  if (task->dataRequestType() == 0)
    refreshMergeDictionarySource(user.json(), getZEJsonObjectForID(task->dataID()).json());
  return true;
}
