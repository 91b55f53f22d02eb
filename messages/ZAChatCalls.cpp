/*
 * Describes each chat call as a path template and turns the answers of the multi-person chat calls
 * into stored records. A constructor hands its Shape to AgentRequestData, which does the sending;
 * the templates and the argument keys in chat_keys must agree letter for letter. The classes that
 * override processJson run ZAProjectData's step first and empty the store of the task's data id on
 * a refresh. Two of them then read the "result" record and pass it to ZAChatDBManager, which in
 * turn starts ZAChatGroupGetUserInfoData when it is asked for a chat it does not hold.
 */
#include "messages/ZAChatCalls.h"

#include "messages/ChatKeys.h"
#include "messages/ZAChatDBDataGroupInfo.h"
#include "messages/ZAChatDBManager.h"
#include "platform/base/ClassRegistry.h"

// The registry knows these classes by name. ZAChatDBManager::getGroupInfo starts its task with the
// text "ZAChatGroupGetUserInfoData", so a renamed class needs such texts changed too.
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

namespace {

using Shape = AgentRequestData::Shape;
using Types = AgentRequestData::Types;
using Kind = ZEBaseData::ContainerKind;

// A chat call: types 0 and 1 carry it, on the chat queue; a refresh's answer is kept.
Shape chatCall(const char* path, Kind container = Kind::Dictionary) {
  // The container must match what the class's processJson does with its store: those that clear an
  // arrayValue() pass Kind::Array, the others stay with the dictionary, and neither checks the
  // kind before using it.
  return Shape{.path = path,
               .sends = Types::RefreshAndMore,
               .keeps = Types::Refresh,
               .container = container,
               .queue = ZEDataRequest::kQueueChat};
}

// The record of a group-information answer ("result"): id, member count, name, members.
ZAChatDBDataGroupInfo groupInfoOf(const ZEJson& json, bool withUids = true) {
  const ZEJson& result = json.getJsonForKey("result");
  ZAChatDBDataGroupInfo info;
  // The callers take an empty gid as the sign that the answer holds no record, and then write
  // nothing to the chat store.
  info.gid = result.getStringForKey("gid");
  // The count is read from its own key and is not derived from the length of "uids".
  info.member = result.getCountForKey("member");
  info.groupName = result.getStringForKey("name");
  const ZEJson& uids = result.getJsonForKey("uids");
  if (withUids)
    for (std::size_t i = 0; i < uids.count(); ++i)
      info.uids.push_back(uids.getStringForIndex(static_cast<std::int32_t>(i)));
  return info;
}

}  // namespace

// The paths name chat_keys' arguments by their text.
namespace {
using namespace chat_keys;
using std::string_view;
// A placeholder such as {kChatSendGroupID} is plain text that the compiler cannot tie to the
// constant a caller uses as key. If a constant's text changed alone, its argument would no longer
// meet its placeholder; these checks stop the build instead. A new placeholder needs its line
// here.
static_assert(string_view(kSendSingleContents) == "kChatSendSingleContents" &&
              string_view(kSendSingleUID) == "kChatSendSingleUID" &&
              string_view(kSendGroupContents) == "kChatSendGroupContents" &&
              string_view(kSendGroupID) == "kChatSendGroupID" &&
              string_view(kSendGroupChatId) == "kChatSendGroupChatId" &&
              string_view(kSingleOtherUID) == "kChatDataSingleOtherUID" &&
              string_view(kSingleCMIDS) == "kChatDataSingleCMIDS" &&
              string_view(kSingleMaxCMID) == "kChatDataSingleMaxCMID" &&
              string_view(kGroupGID) == "kChatDataGroupGID" &&
              string_view(kGroupChatID) == "kChatDataGroupChatID" &&
              string_view(kGroupCMID) == "kChatDataGroupCMID" &&
              string_view(kCreateGroupChatId) == "kChatDataCreateGroupChatId" &&
              string_view(kCreateGroupUIDS) == "kChatDataCreateGroupUIDS" &&
              string_view(kGroupExitGroupId) == "kChatDataGroupExitGroupId" &&
              string_view(kGetGroupInfoGroupId) == "kChatDataGetGroupInfoGroupId" &&
              string_view(kGroupInviteChatId) == "kChatDataGroupInviteChatId" &&
              string_view(kGroupInviteGroupId) == "kChatDataGroupInviteGroupId" &&
              string_view(kGroupInviteUids) == "kChatDataGroupInviteUids");
}  // namespace
ZAChatGetSystemCookies::ZAChatGetSystemCookies()
    : AgentRequestData(chatCall("capi/rest.php?method=IM.getIMCookie&uid=&verify=&")) {}

ZAChatInitSystem::ZAChatInitSystem()
    : AgentRequestData(chatCall("capi/rest.php?&method=IM.initChat&uid=&verify=&init=1&buddy=1&getmsg=1")) {}

// With "hi" and "5" as arguments the path ends in "&content=hi&otheruid=5".
ZAChatSendSingleChat::ZAChatSendSingleChat()
    : AgentRequestData(
          chatCall("capi/rest.php?&method=IM.sendMsg&uid=&verify=&content={kChatSendSingleContents}"
                   "&otheruid={kChatSendSingleUID}")) {}

ZAChatSendGroupChat::ZAChatSendGroupChat()
    : AgentRequestData(
          chatCall("capi/rest.php?&method=IM.sendTgroupMsg&uid=&verify=&content={kChatSendGroupContents}"
                   "&gid={kChatSendGroupID}&chatid={kChatSendGroupChatId}")) {}

ZAChatClearSingleHistoryChat::ZAChatClearSingleHistoryChat()
    : AgentRequestData(chatCall("capi/rest.php?method=IM.clear&verify=&otheruid={kChatDataSingleOtherUID}"
                                "&cmids={kChatDataSingleCMIDS}")) {}

ZAChatGetSingleHistoryChat::ZAChatGetSingleHistoryChat()
    : AgentRequestData(
          chatCall("capi/rest.php?method=IM.getBuddyMessage&verify=&otheruid={kChatDataSingleOtherUID}"
                   "&maxcmid={kChatDataSingleMaxCMID}")) {}

ZAChatClearGroupHistoryChat::ZAChatClearGroupHistoryChat()
    : AgentRequestData(chatCall("capi/rest.php?method=IM.clearTgroupUnread&verify=&gid={kChatDataGroupGID}"
                                "&chatid={kChatDataGroupChatID}&cmid={kChatDataGroupCMID}")) {}

ZAChatGetGroupHistoryChat::ZAChatGetGroupHistoryChat()
    : AgentRequestData(chatCall("capi/rest.php?method=IM.getTgroupChats&verify=&gid={kChatDataGroupGID}"
                                "&chatid={kChatDataGroupChatID}")) {}

ZAChatGroupCreateData::ZAChatGroupCreateData()
    : AgentRequestData(
          chatCall("capi/rest.php?&method=IM.createTgroup&uid=&verify=&chatid={kChatDataCreateGroupChatId}"
                   "&uids={ids:kChatDataCreateGroupUIDS}")) {}

// The call names ZAProjectData, so it passes over whatever processJson AgentRequestData has. The
// store is then cleared through dictionaryValue(), which fits the default container of chatCall.
bool ZAChatGroupCreateData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (task->dataRequestType() == 0) getZEJsonObjectForID(task->dataID()).json().dictionaryValue()->clear();
  return true;
}

ZAChatGroupExitData::ZAChatGroupExitData()
    : AgentRequestData(chatCall(
          "capi/rest.php?&method=IM.quitTgroup&uid=&verify=&gid={kChatDataGroupExitGroupId}", Kind::Array)) {}

// Works like the create call, but on an array, as its constructor asks for Kind::Array.
bool ZAChatGroupExitData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (task->dataRequestType() == 0) getZEJsonObjectForID(task->dataID()).json().arrayValue()->clear();
  return true;
}

// getGroupInfo puts the chat's id under kGetGroupInfoGroupId; an id of 77 makes the path end in
// "gid=77".
ZAChatGroupGetUserInfoData::ZAChatGroupGetUserInfoData()
    : AgentRequestData(chatCall(
          "capi/rest.php?&method=IM.getTgroupUsers&uid=&verify=&gid={kChatDataGetGroupInfoGroupId}")) {}

bool ZAChatGroupGetUserInfoData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (task->dataRequestType() != 0) return true;
  ZEJson store = getZEJsonObjectForID(task->dataID());
  // Cleared before the record is checked, so an answer without a gid leaves the store empty and
  // not with the "groupInfo" of an earlier refresh.
  store.json().dictionaryValue()->clear();
  auto info = groupInfoOf(json);
  if (info.gid.empty()) return true;
  ZAChatDBManager::sharedInstance()->insertGroupInfo(info);
  store.setDataForKey(info.convert2ZEJson().json(), "groupInfo");
  return true;
}

ZAChatGroupInviteData::ZAChatGroupInviteData()
    : AgentRequestData(
          chatCall("capi/rest.php?&method=IM.invite2Tgroup&uid=&verify=&chatid={kChatDataGroupInviteChatId}"
                   "&gid={kChatDataGroupInviteGroupId}&uids={ids:kChatDataGroupInviteUids}",
                   Kind::Array)) {}

bool ZAChatGroupInviteData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (task->dataRequestType() != 0) return true;
  getZEJsonObjectForID(task->dataID()).json().arrayValue()->clear();
  auto info = groupInfoOf(json);
  if (info.gid.empty()) return true;
  auto& store = *ZAChatDBManager::sharedInstance();
  // With 5 and 6 in the answer and 1 and 2 stored, the saved list is 5, 6, 1, 2; count and name
  // come from the answer. When nothing is stored, getGroupInfo also starts a request for the full
  // record, and the row written below holds the answer's members until that arrives.
  if (auto stored = store.getGroupInfo(info.gid))
    info.uids.insert(info.uids.end(), stored->uids.begin(), stored->uids.end());
  store.insertGroupInfo(info);
  return true;
}
