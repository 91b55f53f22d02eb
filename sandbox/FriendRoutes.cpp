/*
 * Registers three inner handlers on a SandboxServer that answer questions about people from the
 * rows of SandboxDatabase. Each handler turns away a caller whose uid is 0 before it reads an
 * argument, and a successful answer is a dictionary whose "ret" is 1. The friend list and the user
 * information turn UserRow values into records through friendRecord and userRecord, which fill
 * different picture keys. Both shapes of the friend-list answer share birthList, which picks and
 * sorts the coming birthdays and adds the text made by birthDisplay.
 */
#include "sandbox/FriendRoutes.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/StringNumber.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/ProfileRoutes.h"
#include "sandbox/RepasteRoutes.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// Both picture keys get the one address that avatarUrl builds for this host. The online value
// leaves as text, so a 1 in the row is sent as "1".
base::Value friendRecord(const UserRow& u, const std::string& host) {
  std::string avatar = DemoWorld::avatarUrl(host, u.uid);
  return base::Dictionary::make({{"fuid", static_cast<long long>(u.uid)},
                                 {"fname", u.name},
                                 {"flogo", avatar},
                                 {"flogo_120", avatar},
                                 {"online", std::to_string(u.online)},
                                 {"gender", u.sex},
                                 {"birthday", u.birthday}});
}

// Unlike friendRecord, this takes the pictures from the row itself and so needs no host; the
// birthday goes out under two keys with the same value.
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

// The day of a birthday as the service shows it: "12月15日(今天)", "(明天)" and
// "(后天)" for the next two days, the date alone after those.
std::string birthDisplay(const std::string& birthday, int days) {
  // The month and day are read from offset 5 of a ten-character date: "1990-03-05" with days 1
  // gives 3 and 5, hence "3月5日(明天)". Text of another length, or without two numbers there, is
  // returned as it came.
  int month = 0, day = 0;
  if (birthday.size() != 10 || std::sscanf(birthday.c_str() + 5, "%2d-%2d", &month, &day) != 2)
    return birthday;
  static const char* const kNear[] = {"(今天)", "(明天)", "(后天)"};
  std::string text = std::to_string(month) + "月" + std::to_string(day) + "日";
  // The range test also guards the index into kNear, which has entries for 0, 1 and 2.
  return days >= 0 && days < 3 ? text + kNear[days] : text;
}

// The friends whose birthdays come within the week, soonest first.
base::ArrayRef birthList(const std::vector<UserRow>& friends, const std::string& host) {
  const double now = base::Clock::wallSeconds();
  // The pointers refer into `friends`, so the caller's vector has to stay alive and unchanged
  // until the list is built.
  std::vector<std::pair<int, const UserRow*>> soon;
  for (const auto& f : friends) {
    if (f.type != 0) continue;
    // A birthday for which no day count can be had is left out, and kBirthdayDays itself is
    // already outside the range.
    auto days = DemoWorld::daysToBirthday(f.birthday, now);
    if (days && *days < DemoWorld::kBirthdayDays) soon.emplace_back(*days, &f);
  }
  // Stable, so friends with the same number of days left keep the order in which they were passed
  // in.
  std::stable_sort(soon.begin(), soon.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto list = base::Array::make();
  for (const auto& [days, f] : soon) {
    auto entry = friendRecord(*f, host);
    entry.dictionaryValue()->set("birthdisplay", birthDisplay(f->birthday, days));
    list->push(entry);
  }
  return list;
}

}  // namespace

void FriendRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kFriendListPath, [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return notSignedIn();
    // Type 6 asks for the birthdays of the week alone.
    if (call.arg("type") == "6")
      return base::Dictionary::make(
          {{"ret", 1}, {"birthlist", birthList(db.friendsOf(call.uid), server.baseUrl())}});
    // Public accounts the user follows are "starfriends"; the friends online are
    // listed once more under "onlines".
    const std::string host = server.baseUrl();
    auto friends = base::Array::make(), stars = base::Array::make(), onlines = base::Array::make();
    // Fetched once and used twice: for the three lists below and again for birthList.
    auto all = db.friendsOf(call.uid);
    for (const auto& f : all) {
      (f.type == 0 ? friends : stars)->push(friendRecord(f, host));
      // A second record is built for "onlines", so the two lists do not share one dictionary. Rows
      // of another type are left out here even when online.
      if (f.type == 0 && f.online > 0) onlines->push(friendRecord(f, host));
    }
    // Read after the loop has filled `friends`; the accounts in "starfriends" are not part of the
    // total.
    long long total = static_cast<long long>(friends->count());
    return base::Dictionary::make({{"ret", 1},
                                   {"total", total},
                                   {"friends", friends},
                                   {"starfriends", stars},
                                   {"onlines", onlines},
                                   {"birthlist", birthList(all, host)}});
  });
  server.addInnerRoute(kUserInfosPath, [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return notSignedIn();
    std::string text = call.arg("uids");
    // The argument is read as one number, and text that does not parse is refused before the
    // database is asked.
    auto uid = base::parseInt64(text);
    if (!uid) return SandboxServer::errorAnswer(1, "参数错误");
    auto users = base::Array::make();
    // An id that nobody has is not an error: the answer still has "ret" 1, with an empty "friends"
    // list.
    if (auto u = db.userById(*uid)) {
      base::Value user = userRecord(*u);
      ProfileRoutes::addUserInformation(*user.dictionaryValue(), server, db, *u);
      users->push(user);
    }
    return base::Dictionary::make({{"ret", 1}, {"friends", users}});
  });
  // A friend request to one person; the guarded person's needs a captcha answered.
  server.addInnerRoute(
      kAddFriendMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
        if (call.uid == 0) return notSignedIn();
        std::string text = call.arg("touid");
        auto uid = base::parseInt64(text);
        // The tests run left to right, so the id is dereferenced only once it has parsed. A
        // request to oneself gets the same answer as one to an unknown user.
        if (!uid || !db.userById(*uid) || *uid == call.uid)
          return SandboxServer::errorAnswer(RepasteRoutes::kNoSuchUserErrno, "用户不存在");
        // Checked ahead of the captcha, so an existing friend is reported without one being asked
        // for.
        for (const auto& f : db.friendsOf(call.uid))
          if (f.uid == *uid)
            return SandboxServer::errorAnswer(RepasteRoutes::kFriendAlreadyErrno, "你们已经是好友了");
        if (*uid == DemoWorld::kGuardedRequestUid) {
          std::string code = call.arg("code"), rcode = call.arg("rcode");
          // An empty argument is passed on as a null pointer, which makes an empty code and an
          // absent one the same to captchaRefusal.
          auto refusal =
              server.captchaRefusal(code.empty() ? nullptr : &code, rcode.empty() ? nullptr : &rcode);
          if (refusal) {
            auto answer = SandboxServer::errorAnswer(
                refusal->captcha, refusal->captcha == 8000 ? "请输入验证码" : "验证码错误");
            answer.dictionaryValue()->set("captcha", refusal->captcha);
            answer.dictionaryValue()->set("rcode", refusal->rcode);
            answer.dictionaryValue()->set("captcha_url", refusal->captchaUrl);
            return answer;
          }
        }
        return base::Dictionary::make({{"ret", 1}});
      });
}

}  // namespace sandbox
