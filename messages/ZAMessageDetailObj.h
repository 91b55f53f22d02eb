#pragma once

// One bubble of a conversation: a chat message or an item of a message or
// leave-word thread, as the bubble cell draws it.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ZEJson.h"

class ZAMessageDetailObj {
 public:
  enum State : int { kSent = 0, kFailed = 1, kSending = 2 };
  static constexpr const char* kUnsupported = "发送了附件，您可以在电脑上登录帐号收取";

  static ZAMessageDetailObj data() { return {}; }

  std::string flogo;
  std::string flogo50;  // the avatar the cell shows
  std::string fuid;     // the signed-in user's id: an own bubble
  std::string fname;
  std::int64_t ctime = 0;
  bool showTime = false;
  std::optional<std::string> chatContentString;  // plain text with face codes; used when set
  base::Value chatContentKxJson;                 // server rich-text segments otherwise
  int chatState = kSent;
  base::Value tempId;  // of a message being sent
  std::string cmid;
  bool isSystemMessage = false;
  bool isFirstItem = false;

  // Rewrites content the client cannot show: attachments and files become a notice,
  // a join or quit line becomes the name it carries; both are drawn as system lines.
  void convertUnsupportMsg();
  // The bubble as the message centre keeps a just-sent reply.
  ZEJson convert2ZEJson() const;
};
