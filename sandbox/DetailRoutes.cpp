/*
 * Answers the visitor list of one item by running three sources through a single helper in a fixed
 * order: the likes, the comments, and then a fixed table of people who only looked. The helper
 * lists a person once, so the first source that names them decides the "type" shown, and a uid
 * without a user row is left out. Nothing is stored; the list is worked out from the database on
 * each call.
 */
#include "sandbox/DetailRoutes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Strings.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// People who only looked at an item: the demo user's first friends, then strangers.
const std::int64_t kPeople[] = {10002, 10003, 10004, 10005, 10006, 10011, 10012, 10013, 10014, 10015, 10016};

}  // namespace

void DetailRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kVisitorMethod, [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    std::string type = call.arg("type"), objid = call.arg("objid");
    if (!base::isDigits(type) || !base::isDigits(objid) || !base::isDigits(call.arg("ownerid")))
      return SandboxServer::errorAnswer(1, "参数错误");
    auto visitors = base::Array::make();
    std::vector<std::int64_t> listed;
    auto add = [&](std::int64_t uid, const char* what) {
      if (std::find(listed.begin(), listed.end(), uid) != listed.end()) return;
      auto user = db.userById(uid);
      if (!user) return;
      listed.push_back(uid);
      visitors->push(base::Dictionary::make({{"uid", std::to_string(uid)},
                                             {"name", user->name},
                                             {"url", DemoWorld::avatarOf(uid)},
                                             {"type", what}}));
    };
    // Who liked it (the signed-in user first), who commented, then a few who looked.
    if (db.liked(call.uid, "praise", type, objid)) add(call.uid, "like");
    for (const auto& m : DemoWorld::people())
      if (db.liked(m.person.uid, "praise", type, objid)) add(m.person.uid, "like");
    for (const auto& c : db.commentsOf(type, objid)) add(c.uid, "comment");
    // At most the last six digits are read, so a long objid cannot overflow the conversion. The
    // result is 2 to 5 and stays the same for an item: "600001" gives 2 + 600001 % 4 = 3.
    std::size_t looked = 2 + std::stoull(objid.substr(objid.size() > 6 ? objid.size() - 6 : 0)) % 4;
    for (std::size_t i = 0; i < std::size(kPeople) && looked > 0; ++i) {
      std::size_t before = listed.size();
      add(kPeople[i], "visit");
      // A person the helper passed over uses up no place.
      if (listed.size() > before) --looked;
    }
    long long num = static_cast<long long>(visitors->count());
    return base::Dictionary::make({{"ret", 1}, {"data", visitors}, {"num", num}});
  });
}

}  // namespace sandbox
