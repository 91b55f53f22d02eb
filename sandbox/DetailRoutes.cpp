#include "sandbox/DetailRoutes.h"

#include <string>

#include "platform/base/Strings.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

struct Person {
  std::int64_t uid;
  const char* name;
};
const Person kPeople[] = {{10002, "张伟"}, {10003, "王芳"}, {10004, "李娜"}, {10005, "刘洋"},
                          {10006, "陈静"}, {10011, "赵磊"}, {10012, "孙丽"}, {10013, "周杰"},
                          {10014, "吴敏"}, {10015, "郑强"}, {10016, "钱芳"}};

std::string avatar(const std::string& host, std::int64_t uid) {
  return host + "/pic/s/f/zozododo3/avatar/" + std::to_string(uid) + ".png";
}

}  // namespace

void DetailRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kVisitorMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    const std::string host = server.baseUrl();
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    std::string type = call.arg("type"), objid = call.arg("objid");
    if (!base::isDigits(type) || !base::isDigits(objid) || !base::isDigits(call.arg("ownerid")))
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
      visitors->push(base::Dictionary::make({{"uid", std::to_string(kPeople[i].uid)},
                                             {"name", kPeople[i].name},
                                             {"url", avatar(host, kPeople[i].uid)},
                                             {"type", i % 3 == 0   ? "like"
                                                      : i % 3 == 1 ? "comment"
                                                                   : "visit"}}));
    long long num = static_cast<long long>(visitors->count());
    return base::Dictionary::make({{"ret", 1}, {"data", visitors}, {"num", num}});
  });
}

}  // namespace sandbox
