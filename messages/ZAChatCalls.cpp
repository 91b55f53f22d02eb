#include "messages/ZAChatCalls.h"

#include "core/Utils.h"
#include "messages/ChatKeys.h"
#include "messages/ZAChatDBDataGroupInfo.h"
#include "messages/ZAChatDBManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Strings.h"

TAVELO_REGISTER_CLASS(ZAChatGetSystemCookies);
TAVELO_REGISTER_CLASS(ZAChatInitSystem);
TAVELO_REGISTER_CLASS(ZAChatSendSingleChat);
TAVELO_REGISTER_CLASS(ZAChatSendGroupChat);
TAVELO_REGISTER_CLASS(ZAChatClearSingleHistoryChat);
TAVELO_REGISTER_CLASS(ZAChatGetSingleHistoryChat);
TAVELO_REGISTER_CLASS(ZAChatClearGroupHistoryChat);
TAVELO_REGISTER_CLASS(ZAChatGetGroupHistoryChat);
TAVELO_REGISTER_CLASS(ZAChatGroupCreateData);
TAVELO_REGISTER_CLASS(ZAChatGroupExitData);
TAVELO_REGISTER_CLASS(ZAChatGroupGetUserInfoData);
TAVELO_REGISTER_CLASS(ZAChatGroupInviteData);

using namespace chat_keys;

namespace {

// The record of a group-information answer ("result"): id, member count, name, members.
ZAChatDBDataGroupInfo groupInfoOf(const ZEJson& json, bool withUids = true) {
  const ZEJson& result = json.getJsonForKey("result");
  ZAChatDBDataGroupInfo info;
  info.gid = result.getStringForKey("gid");
  info.member = result.getCountForKey("member");
  info.groupName = result.getStringForKey("name");
  const ZEJson& uids = result.getJsonForKey("uids");
  if (withUids)
    for (std::size_t i = 0; i < uids.count(); ++i)
      info.uids.push_back(uids.getStringForIndex(static_cast<std::int32_t>(i)));
  return info;
}

}  // namespace

std::string ZAChatAgentCall::arg(const ZETask& task, const char* key) {
  return Utils::urlEncodeString(
      std::string_view(ZEJson::jsonWithObject(task.argDict()).getStringForKey(key)));
}

std::string ZAChatAgentCall::idList(const ZETask& task, const char* key) {
  const ZEJson& list = ZEJson::jsonWithObject(task.argDict()).getJsonForKey(key);
  std::string joined;
  for (std::size_t i = 0; i < list.count(); ++i)
    joined += std::string(list.getStringForIndex(static_cast<std::int32_t>(i))) + " ";
  return Utils::urlEncodeString(std::string_view(base::trimmed(joined)));
}

std::shared_ptr<ZEDataRequest> ZAChatAgentCall::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1)
    return ZAChatDataBase::getDataRequestForTask(task);
  auto request = agentRequest(task, innerPath(*task));
  request->setQueueType(ZEDataRequest::kQueueChat);
  return request;
}

bool ZAChatAgentCall::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAChatDataBase::processJson(json, task);
  if (task->dataRequestType() != 0) return false;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

std::string ZAChatGetSystemCookies::innerPath(const ZETask&) const {
  return "capi/rest.php?method=IM.getIMCookie&uid=&verify=&";
}

std::string ZAChatInitSystem::innerPath(const ZETask&) const {
  return "capi/rest.php?&method=IM.initChat&uid=&verify=&init=1&buddy=1&getmsg=1";
}

std::string ZAChatSendSingleChat::innerPath(const ZETask& t) const {
  return "capi/rest.php?&method=IM.sendMsg&uid=&verify=&content=" + arg(t, kSendSingleContents) +
         "&otheruid=" + arg(t, kSendSingleUID);
}

std::string ZAChatSendGroupChat::innerPath(const ZETask& t) const {
  return "capi/rest.php?&method=IM.sendTgroupMsg&uid=&verify=&content=" + arg(t, kSendGroupContents) +
         "&gid=" + arg(t, kSendGroupID) + "&chatid=" + arg(t, kSendGroupChatId);
}

std::string ZAChatClearSingleHistoryChat::innerPath(const ZETask& t) const {
  return "capi/rest.php?method=IM.clear&verify=&otheruid=" + arg(t, kSingleOtherUID) +
         "&cmids=" + arg(t, kSingleCMIDS);
}

std::string ZAChatGetSingleHistoryChat::innerPath(const ZETask& t) const {
  return "capi/rest.php?method=IM.getBuddyMessage&verify=&otheruid=" + arg(t, kSingleOtherUID) +
         "&maxcmid=" + arg(t, kSingleMaxCMID);
}

std::string ZAChatClearGroupHistoryChat::innerPath(const ZETask& t) const {
  return "capi/rest.php?method=IM.clearTgroupUnread&verify=&gid=" + arg(t, kGroupGID) +
         "&chatid=" + arg(t, kGroupChatID) + "&cmid=" + arg(t, kGroupCMID);
}

std::string ZAChatGetGroupHistoryChat::innerPath(const ZETask& t) const {
  return "capi/rest.php?method=IM.getTgroupChats&verify=&gid=" + arg(t, kGroupGID) +
         "&chatid=" + arg(t, kGroupChatID);
}

std::string ZAChatGroupCreateData::innerPath(const ZETask& t) const {
  return "capi/rest.php?&method=IM.createTgroup&uid=&verify=&chatid=" + arg(t, kCreateGroupChatId) +
         "&uids=" + idList(t, kCreateGroupUIDS);
}

bool ZAChatGroupCreateData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAChatDataBase::processJson(json, task);
  if (task->dataRequestType() == 0) getZEJsonObjectForID(task->dataID()).json().dictionaryValue()->clear();
  return true;
}

std::string ZAChatGroupExitData::innerPath(const ZETask& t) const {
  return "capi/rest.php?&method=IM.quitTgroup&uid=&verify=&gid=" + arg(t, kGroupExitGroupId);
}

bool ZAChatGroupExitData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAChatDataBase::processJson(json, task);
  if (task->dataRequestType() == 0) getZEJsonObjectForID(task->dataID()).json().arrayValue()->clear();
  return true;
}

std::string ZAChatGroupGetUserInfoData::innerPath(const ZETask& t) const {
  return "capi/rest.php?&method=IM.getTgroupUsers&uid=&verify=&gid=" + arg(t, kGetGroupInfoGroupId);
}

bool ZAChatGroupGetUserInfoData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAChatDataBase::processJson(json, task);
  if (task->dataRequestType() != 0) return true;
  ZEJson store = getZEJsonObjectForID(task->dataID());
  store.json().dictionaryValue()->clear();
  auto info = groupInfoOf(json);
  if (info.gid.empty()) return true;
  ZAChatDBManager::sharedInstance()->insertGroupInfo(info);
  store.setDataForKey(info.convert2ZEJson().json(), "groupInfo");
  return true;
}

std::string ZAChatGroupInviteData::innerPath(const ZETask& t) const {
  return "capi/rest.php?&method=IM.invite2Tgroup&uid=&verify=&chatid=" + arg(t, kGroupInviteChatId) +
         "&gid=" + arg(t, kGroupInviteGroupId) + "&uids=" + idList(t, kGroupInviteUids);
}

bool ZAChatGroupInviteData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAChatDataBase::processJson(json, task);
  if (task->dataRequestType() != 0) return true;
  getZEJsonObjectForID(task->dataID()).json().arrayValue()->clear();
  auto info = groupInfoOf(json);
  if (info.gid.empty()) return true;
  auto& store = *ZAChatDBManager::sharedInstance();
  if (auto stored = store.getGroupInfo(info.gid))
    info.uids.insert(info.uids.end(), stored->uids.begin(), stored->uids.end());
  store.insertGroupInfo(info);
  return true;
}
