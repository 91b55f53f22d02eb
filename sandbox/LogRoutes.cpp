/*
 * Stores what clients report about their use: a batch of JSON entries becomes rows saved with one
 * call, and a page request with a key becomes one line. Both handlers answer ret 1 once the
 * database has taken the data, else error 1.
 */
#include "sandbox/LogRoutes.h"

#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

base::Value ok() { return base::Dictionary::make({{"ret", 1}}); }

// A value that is not a string gives empty text, so a numeric ctime survives only in the row's
// JSON copy.
std::string textOf(const base::Dictionary& entry, const char* key) {
  const auto& v = entry.get(key);
  return v.isString() ? v.stringValue() : std::string();
}

}  // namespace

void LogRoutes::install(SandboxServer& server) {
  server.addUnsignedInnerRoute(kStatLogMethod, [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    base::Value batch = base::Json::parse(call.arg("statjson")).value_or({});
    if (!batch.isArray()) return SandboxServer::errorAnswer(1, "statjson 不是日志数组");
    std::vector<StatEntryRow> rows;
    for (const auto& item : *batch.arrayValue()) {
      // One entry that is not an object refuses the batch; the rows are saved after the loop, so
      // nothing is half stored.
      if (!item.isDictionary()) return SandboxServer::errorAnswer(1, "statjson 不是日志数组");
      const auto& entry = *item.dictionaryValue();
      rows.push_back({0, textOf(entry, "logtype"), textOf(entry, "ctime"), textOf(entry, "action"),
                      textOf(entry, "actionvalue"), base::Json::write(item).value_or("{}")});
    }
    if (!db.addStatBatch(rows)) return SandboxServer::errorAnswer(1, "保存失败");
    return ok();
  });
  server.addPage(
      kInstantLinePath,
      [](const std::vector<std::pair<std::string, std::string>>& query, SandboxDatabase& db) -> base::Value {
        InstantLineRow line;
        // A name sent twice keeps its last value.
        for (const auto& [k, v] : query) {
          if (k == "key") line.key = v;
          if (k == "uid") line.uid = v;
          if (k == "objid") line.objid = v;
        }
        if (line.key.empty()) return SandboxServer::errorAnswer(1, "缺少参数 key");
        if (!db.addInstantLine(line)) return SandboxServer::errorAnswer(1, "保存失败");
        return ok();
      });
}

}  // namespace sandbox
