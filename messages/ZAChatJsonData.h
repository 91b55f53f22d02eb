#pragma once

// One chat message as the client holds it: made from a long-poll event, announced
// in its dictionary form with "kEventChatNewChatArrive", and stored in the chat
// store's message tables under the underscore keys of that form.

#include <cstdint>
#include <string>

#include "core/ZEJson.h"

class ZAChatJsonData {
 public:
  static ZAChatJsonData data() { return {}; }

  std::string chatId;
  std::string chatcmid;
  std::string contents;  // the body as JSON text; its "content" is the text
  std::string uid;       // single chat: the other party; group chat: the sender
  std::int32_t time = 0;
  bool hasRead = false;
  std::string extInfo;  // the whole event object as JSON text; empty: never set
  bool isGroup = false;
  std::string GroupId;
  bool isMeChat = false;

  // 0 no body, 2 an attachment, 1 a text (also a body that is not JSON).
  std::int32_t chatType() const;
  // The text of the body ("content"), or "" when the body is not JSON.
  std::string text() const;

  ZEJson convert2ZEJson() const;
  // A record from its dictionary form (missing keys read as empty).
  static ZAChatJsonData fromZEJson(const ZEJson& json);
  std::string description() const { return convert2ZEJson().toJsonString(); }
};
