#include "messages/MessageCenterData.h"

#include "core/Utils.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/StringNumber.h"

TAVELO_REGISTER_CLASS(ZANoticeData);
TAVELO_REGISTER_CLASS(ZARemindData);
TAVELO_REGISTER_CLASS(ZAUserInfoData);
TAVELO_REGISTER_CLASS(ZAAddFriendWithMidData);
TAVELO_REGISTER_CLASS(ZARefuseFriendWithMidData);

namespace {

std::string argument(const ZETask& task, const char* key) {
  return ZEJson::jsonWithObject(base::Value(task.argDict())).getStringForKey(key);
}

// Ids go into the inner query only as the decimal numbers they must be.
std::string idArgument(const ZETask& task, const char* key) {
  std::string text = argument(task, key);
  auto id = base::parseInt64(text);
  return id && *id > 0 ? std::to_string(*id) : std::string();
}

}  // namespace

std::shared_ptr<ZEDataRequest> ZAReplacingData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (!anyRequestType() && task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  std::string path = innerPath(*task);
  if (path.empty()) return nullptr;
  return agentRequest(task, path);
}

bool ZAReplacingData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

std::string ZANoticeData::innerPath(const ZETask&) const {
  return "/capi/rest.php?method=messageCenter.getNewMsgNumCommon";
}

std::string ZARemindData::innerPath(const ZETask&) const {
  return "/capi/rest.php?method=opRemind.getRemind";
}

std::string ZAUserInfoData::innerPath(const ZETask& task) const {
  std::string uid = idArgument(task, "UIDS");
  return uid.empty() ? std::string() : "/capi/rest.php?&method=user.getUserInfo&fuid=" + uid;
}

std::string ZAFriendRequestAnswerData::innerPath(const ZETask& task) const {
  std::string fuid = idArgument(task, "fuid");
  std::string mid = argument(task, "mid");
  if (fuid.empty() || mid.empty()) return {};
  return std::string(path()) + "?&fuid=" + fuid + "&smid=" + Utils::urlEncodeString(std::string_view(mid));
}
