#include "sandbox/DetailRoutes.h"

#include <string>

#include "sandbox/DemoWorld.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

bool isDigits(const std::string& s) {
  return !s.empty() && s.size() <= 19 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The item's visitors: the demo user's first friends, then strangers.
const std::int64_t kPeople[] = {10002, 10003, 10004, 10005, 10006, 10011, 10012, 10013, 10014, 10015, 10016};

std::string avatar(const std::string& host, std::int64_t uid) {
  return host + "/pic/s/f/zozododo3/avatar/" + std::to_string(uid) + ".png";
}

}  // namespace

void DetailRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kVisitorMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    const std::string host = server.baseUrl();
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    std::string type = call.arg("type"), objid = call.arg("objid");
    if (!isDigits(type) || !isDigits(objid) || !isDigits(call.arg("ownerid")))
      return SandboxServer::errorAnswer(1, "参数错误");
    auto visitors = base::Array::make();
    if (db.liked(call.uid, "praise", type, objid)) {
      auto me = db.userById(call.uid);
      visitors->push(base::Dictionary::make({{"uid", std::to_string(call.uid)},
                                             {"name", me ? me->name : std::string()},
                                             {"url", avatar(host, call.uid)},
                                             {"type", "like"}}));
    }
    // Between 2 and 11 people of the demo world, by the item's id.
    std::size_t count = 2 + std::stoull(objid.substr(objid.size() > 6 ? objid.size() - 6 : 0)) % 10;
    for (std::size_t i = 0; i < count && i < std::size(kPeople); ++i)
      visitors->push(base::Dictionary::make({{"uid", std::to_string(kPeople[i])},
                                             {"name", DemoWorld::person(kPeople[i])->name},
                                             {"url", avatar(host, kPeople[i])},
                                             {"type", i % 3 == 0   ? "like"
                                                      : i % 3 == 1 ? "comment"
                                                                   : "visit"}}));
    long long num = static_cast<long long>(visitors->count());
    return base::Dictionary::make({{"ret", 1}, {"data", visitors}, {"num", num}});
  });
}

}  // namespace sandbox
