#include "messages/MessageCenterListData.h"

#include "core/Utils.h"
#include "core/ZETask.h"
#include "messages/MessageKinds.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAMessageListData);
TAVELO_REGISTER_CLASS(ZANoticeListData);

std::shared_ptr<ZEDataRequest> ZAMessageCenterListData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  const int type = task->dataRequestType();
  if (type != 0 && type != 1) return ZAProjectData::getDataRequestForTask(task);
  const ZEJson& items = getZEJsonObjectForID(task->dataID()).getJsonForKey("data");
  std::string cursor;
  if (items.count() > 0)
    cursor = items.getJsonForIndex(static_cast<std::int32_t>(items.count() - 1)).getStringForKey("ctime");
  return agentRequest(task, pagePath(type, Utils::urlEncodeString(std::string_view(cursor))));
}

bool ZAMessageCenterListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  patchAnswer(json);
  ZAProjectData::processJson(json, task);
  const ZEJson& stored = getZEJsonObjectForID(task->dataID());
  switch (task->dataRequestType()) {
    case 0:
      return refreshMergeDictionarySource(json.json(), stored.json());
    case 1:
      return getMoreMergeDictionarySource(json.json(), stored.json(), "data");
    default:
      return false;
  }
}

std::string ZAMessageListData::pagePath(int requestType, const std::string& cursor) const {
  return "/capi/rest.php?method=messageCenter.getTrendsList&uid=&n=10&before=" +
         (requestType == 0 ? std::string("0") : cursor) + "&face=1";
}

void ZAMessageListData::patchAnswer(const ZEJson& json) const {
  const ZEJson& items = json.getJsonForKey("data");
  for (std::size_t i = 0; i < items.count(); ++i) {
    const ZEJson& item = items.getJsonForIndex(static_cast<std::int32_t>(i));
    if (!message_kinds::isGroupItem(item) || item.getStringForKey("ntypename") != "invite") continue;
    const std::string text = "小组：" + std::string(item.getJsonForKey("group").getStringForKey("name"));
    item.setDataForKey(
        base::Dictionary::make(
            {{"intro", base::Array::make({base::Dictionary::make({{"t", "1"}, {"c", text}})})}}),
        "sub_info");
  }
}

std::string ZANoticeListData::pagePath(int requestType, const std::string& cursor) const {
  if (requestType == 0)
    return "/capi/"
           "rest.php?method=messageCenter.getNoticesList&uid=&n=10&format=1&before=0&face=1&type=3&video=2"
           "&visit=1";
  return "/capi/rest.php?method=messageCenter.getNoticesList&uid=&n=10&format=1&before=" + cursor +
         "&face=1&type=3&video=2";
}

int ZANoticeListData::answerFriendRequest(const ZEJson& list, const std::string& smid, bool accepted) {
  for (std::size_t i = 0; i < list.count(); ++i) {
    const ZEJson& item = list.getJsonForIndex(static_cast<std::int32_t>(i));
    if (item.getStringForKey("smid") != smid || message_kinds::kindOf(item) != message_kinds::kFriendRequest)
      continue;
    item.setDataForKey(-1, "cacheHeight");
    // Stored as text, as the server sends it.
    item.setDataForKey(
        std::to_string(accepted ? message_kinds::kRequestAccepted : message_kinds::kRequestRefused),
        "mctype");
    auto segment = base::Dictionary::make({{"c", accepted ? "已同意" : "已拒绝"}, {"t", "1"}});
    const ZEJson& sub = item.getJsonForKey("sub_info");
    if (sub.json().isDictionary() && sub.getObjectForKey("intro").isArray() &&
        sub.getJsonForKey("intro").count() > 0)
      sub.getJsonForKey("intro").setDataAtIndex(segment, 0);
    else
      item.setDataForKey(base::Dictionary::make({{"intro", base::Array::make({segment})}}), "sub_info");
    item.setDataForKey("0", "addingFriend");
    return static_cast<int>(i);
  }
  return -1;
}
