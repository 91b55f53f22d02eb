/*
 * Registers the inner routes that keep a user's push token, push switches and feedback in the
 * database and that list the client versions. The handlers hold no state of their own: each reads
 * its arguments from the call, checks them, and only then touches the database. Calls that concern
 * one user are refused while uid is 0; the version list is open to anonymous calls.
 */
#include "sandbox/SettingsRoutes.h"

#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Value;

// Merges the entries of extra into the top level of the answer, beside "ret", so a config entry
// "begin" ends up as {"ret": 1, "begin": 8}. A null extra gives the bare success answer.
Value ok(base::DictionaryRef extra = nullptr) {
  auto answer = base::Dictionary::make({{"ret", 1}});
  if (extra)
    for (const auto& key : extra->keys()) answer->set(key, extra->get(key));
  return Value(answer);
}

// Nine digits at most keep the value under 1000000000, so std::stoll in Push.getConfig can neither
// throw nor overflow on what Push.setConfig stored. Empty text, signs and spaces are refused.
bool isNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

constexpr const char* kConfigKeys[] = {"gamestatus", "status", "rpush", "lpush", "apptype", "begin", "end"};
constexpr std::size_t kMaxFeedback = 4000;

}  // namespace

void SettingsRoutes::install(SandboxServer& server) {
  server.addInnerRoute("Push.register", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(4001101, "未登录");
    std::string token = call.arg("token");
    if (token.size() > 512) return SandboxServer::errorAnswer(4000400, "token too long");
    db.setPushToken(call.uid, token);
    return ok();
  });
  server.addInnerRoute("Push.setConfig", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(4001101, "未登录");
    std::vector<std::pair<std::string, std::string>> values;
    for (const char* key : kConfigKeys) {
      bool given = false;
      // Presence is looked up in the query itself because arg() gives "" for a missing key: a
      // missing switch is skipped and keeps its stored value, while one sent empty is refused.
      for (const auto& [k, v] : call.query) given = given || k == key;
      if (!given) continue;
      std::string value = call.arg(key);
      if (!isNumber(value)) return SandboxServer::errorAnswer(4000400, std::string("bad ") + key);
      values.emplace_back(key, value);
    }
    // Writing waits until every value has passed: with status=1 and begin=x the call answers "bad
    // begin" and status is not stored either.
    for (const auto& [k, v] : values) db.setPushConfig(call.uid, k, v);
    return ok();
  });
  server.addInnerRoute("Push.getConfig", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(4001101, "未登录");
    auto config = base::Dictionary::make();
    for (const auto& [k, v] : db.pushConfig(call.uid)) config->set(k, std::stoll(v));
    return ok(config);
  });
  server.addInnerRoute("/zeapi/upgrade.php", [](const InnerCall&, SandboxDatabase& db) -> Value {
    auto clients = base::Array::make();
    for (const auto& row : db.clientVersions())
      clients->push(Value(base::Dictionary::make(
          {{"cid", row.cid}, {"version", row.version}, {"tip", row.tip}, {"download", row.download}})));
    return ok(base::Dictionary::make({{"clients", Value(clients)}}));
  });
  server.addInnerRoute("/feedback/feedback.php", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(4001101, "未登录");
    std::string content;
    // Only the inner query counts here, without the fallback of arg() to the outer parameters; of
    // repeated "content" arguments the last wins.
    for (const auto& [k, v] : call.query)
      if (k == "content") content = v;
    if (content.empty()) return SandboxServer::errorAnswer(4000400, "内容不能为空");
    if (content.size() > kMaxFeedback) return SandboxServer::errorAnswer(4000400, "内容太长");
    db.addFeedback(call.uid, content);
    return ok();
  });
}

}  // namespace sandbox
