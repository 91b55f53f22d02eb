/*
 * Converts a chat message between its fields and the underscore-keyed dictionary in which it is
 * announced and stored, and reads kind and text out of the JSON body on demand.
 */
#include "messages/ZAChatJsonData.h"

#include "messages/ChatKeys.h"

std::int32_t ZAChatJsonData::chatType() const {
  if (contents.empty()) return 0;
  ZEJson body = ZEJson::jsonWithJsonString(contents);
  // A body that does not parse has no "attachment" either, so it falls through to 1 and counts as
  // text.
  if (body.haveJsonValueForKey("attachment")) return 2;
  return 1;
}

std::string ZAChatJsonData::text() const {
  return ZEJson::jsonWithJsonString(contents).getStringForKey("content");
}

ZEJson ZAChatJsonData::convert2ZEJson() const {
  ZEJson json = ZEJson::jsonWithDictonary();
  // A string field that was never set leaves its key out.
  auto setText = [&](const char* key, const std::string& value) {
    // Readers can therefore test for a key's presence, as the chat screen does with "_uid";
    // numbers and flags are written even when 0 or false.
    if (!value.empty()) json.setDataForKey(value, key);
  };
  setText("_cmid", chatcmid);
  setText("_chatid", chatId);
  setText("_content", contents);
  setText("_uid", uid);
  json.setDataForKey(static_cast<long long>(time), "_chattime");
  json.setDataForKey(hasRead, "_has_read");
  setText("_ext", extInfo);
  json.setDataForKey(isGroup, chat_keys::kIsGroup);
  setText(chat_keys::kGroupID, GroupId);
  json.setDataForKey(isMeChat, "_isme");
  return json;
}

ZAChatJsonData ZAChatJsonData::fromZEJson(const ZEJson& json) {
  ZAChatJsonData r;
  // An empty text left out by convert2ZEJson comes back as empty here, so the round trip keeps it.
  r.chatcmid = json.getStringForKey("_cmid");
  r.chatId = json.getStringForKey("_chatid");
  r.contents = json.getStringForKey("_content");
  r.uid = json.getStringForKey("_uid");
  r.time = json.getIntForKey("_chattime");
  r.hasRead = json.getBoolForKey("_has_read");
  r.extInfo = json.getStringForKey("_ext");
  r.isGroup = json.getBoolForKey(chat_keys::kIsGroup);
  r.GroupId = json.getStringForKey(chat_keys::kGroupID);
  r.isMeChat = json.getBoolForKey("_isme");
  return r;
}
