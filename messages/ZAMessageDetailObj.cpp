/*
 * Turns content the bubble cannot draw into plain system lines, and packs a bubble into JSON for
 * the message centre's list.
 */
#include "messages/ZAMessageDetailObj.h"

namespace {

// The text between the first `marker` and the following "#}"; nothing when either
// is missing.
std::optional<std::string> between(const std::string& text, const std::string& marker) {
  auto start = text.find(marker);
  if (start == std::string::npos) return std::nullopt;
  start += marker.size();
  auto end = text.find("#}", start);
  if (end == std::string::npos) return std::nullopt;
  return text.substr(start, end - start);
}

}  // namespace

void ZAMessageDetailObj::convertUnsupportMsg() {
  // Only the string is looked at: an item with nothing but rich-text segments also gets the
  // notice, which the cell then draws in their place.
  if (!chatContentString) {
    chatContentString = kUnsupported;
    isSystemMessage = true;
    return;
  }
  const std::string& text = *chatContentString;
  if (text.find("发送了文件") != std::string::npos && text.find("<a class=") != std::string::npos) {
    chatContentString = kUnsupported;
    isSystemMessage = true;
    return;
  }
  for (const char* kind : {"(TG_JOIN)", "(TG_QUIT)"}) {
    // The first kind found decides. "(TG_JOIN):Ann#}" becomes "Ann"; when the name part is missing
    // the other kind is not tried.
    if (text.find(kind) == std::string::npos) continue;
    // A line without its name part stays as it came.
    if (auto name = between(text, std::string(kind) + ":")) {
      chatContentString = *name;
      isSystemMessage = true;
    }
    return;
  }
}

ZEJson ZAMessageDetailObj::convert2ZEJson() const {
  ZEJson json = ZEJson::jsonWithDictonary();
  auto setText = [&](const char* key, const std::string& value) {
    // Empty texts leave their key out, whereas content is written whenever it is set, even if
    // empty.
    if (!value.empty()) json.setDataForKey(value, key);
  };
  setText("flogo", flogo);
  setText("flogo50", flogo50);
  setText("fuid", fuid);
  setText("fname", fname);
  json.setDataForKey(std::to_string(ctime), "ctime");
  // Written as true whatever the field holds.
  json.setDataForKey(true, "showTime");
  if (!tempId.isAbsent()) json.setDataForKey(tempId, "tempId");
  setText("cmid", cmid);
  if (chatContentString) json.setDataForKey(*chatContentString, "content");
  json.setDataForKey(chatState, "chatState");
  return json;
}
