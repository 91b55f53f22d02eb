/*
 * Checks the arguments of the two feed calls, reads rows from the database and has
 * FeedWorld::served bring each stored item up to date before it is sent. Paging rests on a fixed
 * token: an answer carries it, and a request for a later page must bring it back. A request with
 * "fuid" leaves early for ProfileRoutes, which answers with one author's items.
 */
#include "sandbox/FeedRoutes.h"

#include <string>

#include "platform/base/StringNumber.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/ProfileRoutes.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

void FeedRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kFeedMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return notSignedIn();
    // With "fuid": the items that user wrote, for the user's own page.
    if (std::string fuid = call.arg("fuid"); !fuid.empty()) {
      auto id = base::parseInt64(fuid);
      if (!id || *id <= 0) return badArgument("fuid");
      return ProfileRoutes::profileFeed(server, call, db, *id);
    }
    auto n = numberArgument(call.arg("n"), 1, 100, 20);
    auto before = numberArgument(call.arg("before"), 0, INT64_MAX, 0);
    auto start = numberArgument(call.arg("start"), 0, 1000000, 0);
    if (!n) return badArgument("n");
    if (!before) return badArgument("before");
    if (!start) return badArgument("start");
    // A next page must echo the token of the one before, unchanged.
    std::string sign = call.arg("sign");
    if ((*before > 0 || *start > 0) && sign != FeedWorld::kSign)
      return SandboxServer::errorAnswer(1, "sign 无效");
    // One row more than asked for shows whether another page exists: with n = 20, 21 rows mean
    // hasmore 1, and the extra row is dropped unsent.
    auto rows = db.feedPage(call.uid, *before, *start, *n + 1);
    bool more = static_cast<long long>(rows.size()) > *n;
    if (more) rows.pop_back();
    auto news = base::Array::make();
    // A stored item that is not a JSON object comes back empty and is skipped, so a page can hold
    // fewer than n items.
    for (const auto& row : rows)
      if (base::Value item = FeedWorld::served(server, row.json, call.uid, db)) news->push(item);
    return base::Dictionary::make(
        {{"ret", 1}, {"news", news}, {"hasmore", more ? 1 : 0}, {"sign", FeedWorld::kSign}});
  });
  server.addInnerRoute(kHasNewMethod, [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return notSignedIn();
    std::string sign = call.arg("sign");
    if (!sign.empty() && sign != FeedWorld::kSign) return SandboxServer::errorAnswer(1, "sign 无效");
    auto held = numberArgument(call.arg("ctime"), 0, INT64_MAX, 0);
    if (!held) return badArgument("ctime");
    // Strictly newer, so the item the client already holds does not count.
    return base::Dictionary::make({{"ret", 1}, {"hasnew", db.newestFeedTime(call.uid) > *held ? "1" : "0"}});
  });
}

}  // namespace sandbox
