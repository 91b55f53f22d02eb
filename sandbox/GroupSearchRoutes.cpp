/*
 * Adds one inner route that hands GroupRoutes::groupItems a name test, so searched groups are
 * built by the same code as other group lists.
 */
#include "sandbox/GroupSearchRoutes.h"

#include <string>

#include "sandbox/GroupRoutes.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

void GroupSearchRoutes::install(SandboxServer& server) {
  server.addInnerRoute("bbs.searchGroups", [&server](const InnerCall& call, SandboxDatabase&) {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    std::string text = call.arg("gname");
    // The empty check is needed because find matches an empty text in every name. The match is by
    // exact bytes, so case counts.
    base::Value found = GroupRoutes::groupItems(server, call.uid, [&](std::int64_t, const std::string& name) {
      return !text.empty() && name.find(text) != std::string::npos;
    });
    return base::Value(base::Dictionary::make(
        {{"ret", 1}, {"data", base::Value(base::Dictionary::make({{"group_list", found}}))}}));
  });
}

}  // namespace sandbox
