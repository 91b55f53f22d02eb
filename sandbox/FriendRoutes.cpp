#include "sandbox/FriendRoutes.h"

#include <string>

#include "platform/base/StringNumber.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

base::Value friendRecord(const UserRow& u) {
  return base::Dictionary::make({{"fuid", static_cast<long long>(u.uid)},
                                 {"fname", u.name},
                                 {"flogo", u.logo90},
                                 {"flogo_120", u.logo120},
                                 {"online", std::to_string(u.online)},
                                 {"gender", u.sex},
                                 {"birthday", u.birthday}});
}

base::Value userRecord(const UserRow& u) {
  return base::Dictionary::make({{"fuid", static_cast<long long>(u.uid)},
                                 {"fname", u.name},
                                 {"flogo90", u.logo90},
                                 {"flogo120", u.logo120},
                                 {"state", u.state},
                                 {"gender", u.sex},
                                 {"birthday", u.birthday},
                                 {"birthdaynew", u.birthday}});
}

base::Value notSignedIn() { return SandboxServer::errorAnswer(40102, "令牌无效"); }

}  // namespace

void FriendRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kFriendListPath, [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return notSignedIn();
    // Public accounts the user follows are "starfriends"; the friends online are
    // listed once more under "onlines".
    auto friends = base::Array::make(), stars = base::Array::make(), onlines = base::Array::make();
    for (const auto& f : db.friendsOf(call.uid)) {
      (f.type == 0 ? friends : stars)->push(friendRecord(f));
      if (f.type == 0 && f.online > 0) onlines->push(friendRecord(f));
    }
    long long total = static_cast<long long>(friends->count());
    return base::Dictionary::make(
        {{"ret", 1}, {"total", total}, {"friends", friends}, {"starfriends", stars}, {"onlines", onlines}});
  });
  server.addInnerRoute(kUserInfosPath, [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return notSignedIn();
    std::string text = call.arg("uids");
    auto uid = base::parseInt64(text);
    if (!uid) return SandboxServer::errorAnswer(1, "参数错误");
    auto users = base::Array::make();
    if (auto u = db.userById(*uid)) users->push(userRecord(*u));
    return base::Dictionary::make({{"ret", 1}, {"friends", users}});
  });
}

}  // namespace sandbox
