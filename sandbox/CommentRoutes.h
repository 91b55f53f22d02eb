#pragma once

// Comments, replies and forwards of items: "/comment/app.php" pages the main
// comments of an item with their replies, "/comment/post.php" and
// "/comment/reply.php" store new ones, "Forward.forward" and "Record.forward" store
// forwards, "forward.getForwardList" and "record.getForwardList" page them. The
// demo feed's own comments and forwards are seeded with it (FeedWorld). A comment
// holding kRefusedWord is refused with the server's own message, a forward holding
// kForbiddenWord with code 20.

#include "platform/base/Value.h"

namespace sandbox {

class SandboxServer;
class SandboxDatabase;
struct InnerCall;

class CommentRoutes {
 public:
  static constexpr const char* kRefusedWord = "敏感词";
  static constexpr const char* kRefusedText = "内容含有不当词语";
  static constexpr const char* kForbiddenWord = "禁止转发";

  static void install(SandboxServer& server);
  // "/comment/reply.php" for a comment thread (leave-word threads share the call).
  static base::Value reply(const InnerCall& call, SandboxDatabase& db);
};

}  // namespace sandbox
