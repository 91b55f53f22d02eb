#include "sandbox/RepasteRoutes.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// A whole positive decimal id; nothing for any other text.
std::optional<std::int64_t> idArg(const InnerCall& call, const std::string& key) {
  std::string text = call.arg(key);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v <= 0) return std::nullopt;
  return v;
}

base::Value ok() { return base::Value(base::Dictionary::make({{"ret", 1}})); }

// Deletes the user's feed items whose `field` is the id given under `arg`.
InnerHandler feedDeletion(const char* arg, const char* field) {
  return [arg, field](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto id = idArg(call, arg);
    if (!id) return SandboxServer::errorAnswer(1, std::string("参数错误: ") + arg);
    auto removed = db.removeFeedItems(field, std::to_string(*id), call.uid);
    if (!removed) return SandboxServer::errorAnswer(500, "数据库错误");
    if (*removed == 0) return SandboxServer::errorAnswer(RepasteRoutes::kNotOwnErrno, "内容不存在或无权删除");
    return ok();
  };
}

}  // namespace

void RepasteRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kPromptMethod, [](const InnerCall&, SandboxDatabase&) {
    return base::Value(
        base::Dictionary::make({{"ret", 1}, {"data", base::Dictionary::make({{"defaultString", kPrompt}})}}));
  });
  server.addInnerRoute("Record.delete", feedDeletion("rid", "rid"));
  server.addInnerRoute("Diary.delete", feedDeletion("did", "id"));
  server.addInnerRoute("Lbs.delete", feedDeletion("wid", "id"));
  // Repastes and photos live in no sandbox table of their own: a well-formed id of a
  // signed-in user is accepted.
  for (auto [method, arg] : {std::pair{"Repaste.delete", "urpid"}, std::pair{"photo.deletePhoto", "pid"}})
    server.addInnerRoute(method, [arg](const InnerCall& call, SandboxDatabase&) -> base::Value {
      if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
      if (!idArg(call, arg)) return SandboxServer::errorAnswer(1, std::string("参数错误: ") + arg);
      return ok();
    });
}

}  // namespace sandbox
