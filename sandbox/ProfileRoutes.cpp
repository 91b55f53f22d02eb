/*
 * Answers the requests of a user's profile page and fills the demo world with the visits, diaries
 * and feed items shown there. A route checks the sign-in, reads its arguments, fetches rows from
 * the database and turns them into dictionaries; the class keeps no state of its own. Feed items
 * pass through FeedWorld::served, which takes the viewer, so both the item list and the record
 * count depend on who asks. The feed header and the user information share the avatar choice and
 * the personal fields. An uploaded avatar is stored as a photo first, and its address then takes
 * the place of the drawn one.
 */
#include "sandbox/ProfileRoutes.h"

#include <string>

#include "platform/base/StringNumber.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/GroupRoutes.h"
#include "sandbox/PhotoRoutes.h"
#include "sandbox/ProfileCardRoutes.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxDatabase.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

// Indexed by the level modulo the number of titles, so the titles repeat as levels rise, and
// another title may be added without touching the lookup.
const char* const kLevelTitles[] = {"桔瓦新人", "桔瓦达人", "资深桔友", "桔瓦明星"};

// A seeded avatar is drawn by the sandbox; an uploaded one is served as it came.
std::string logoOf(const UserRow& u, const std::string& host) {
  return u.logo120.empty() ? DemoWorld::avatarUrl(host, u.uid) : u.logo120;
}

// The header part of a profile feed answer: the user's summary and counts.
void addSummary(Dictionary& answer, SandboxServer& server, SandboxDatabase& db, const UserRow& u,
                std::int64_t viewer) {
  const std::string host = server.baseUrl();
  auto cover = PhotoRoutes::coverOf(db, u.uid, host);
  // Counted by building the list that recordsOf gives this viewer, so the number agrees with the
  // list; the author's count includes private records that others do not see counted.
  auto records = static_cast<long long>(ProfileRoutes::recordsOf(server, db, u.uid, viewer).size());
  // City and sign as the profile card has them.
  auto personal = Dictionary::make({{"birthday", u.birthday}});
  // The fields go into a scratch dictionary that already holds the birthday, and only the city and
  // the constellation are copied from it into the answer.
  ProfileCardRoutes::addPersonalFields(*personal, db, u.uid);
  auto diaries = static_cast<long long>(db.diariesOf(u.uid).size());
  auto friends = static_cast<long long>(db.friendsOf(u.uid).size());
  answer.set("logo", logoOf(u, host));
  answer.set("note", u.state);
  // The stored sex 2 is sent as 1 and any other positive value as 0. A sex of 0 sends no gender at
  // all, so a client can tell unknown from 0.
  if (u.sex > 0) answer.set("gender", u.sex == 2 ? 1 : 0);
  answer.set("city", personal->get("city"));
  answer.set("constellation", personal->get("astro"));
  // Only the address of the cover is sent here, while addUserInformation sends the whole cover.
  // The result of coverOf is dereferenced unchecked, so it has to be a dictionary.
  answer.set("cover", Dictionary::make({{"url", cover.dictionaryValue()->get("url")}}));
  answer.set("new_photo", PhotoRoutes::newestPhoto(db, u.uid, host));
  // The counts are keyed by application id. The last one is made up from the uid, which keeps it
  // the same on each request: uid 10011 gives 10011 % 9 = 3.
  answer.set(
      "applist",
      Array::make({Dictionary::make(
                       {{"aid", 1}, {"num", static_cast<long long>(PhotoRoutes::photoCount(db, u.uid))}}),
                   Dictionary::make({{"aid", 2}, {"num", diaries}}),
                   Dictionary::make({{"aid", 1018}, {"num", records}}),
                   Dictionary::make({{"aid", 1088}, {"num", static_cast<long long>(u.uid % 9)}})}));
  answer.set("join_bbs_num", GroupRoutes::joinedCount(server, u.uid));
  answer.set("friendnum", friends);
}

// Describes the visitor, not the page's owner, and the time is that of the visit. The gender is
// the stored sex unchanged, unlike the 0 or 1 that the feed header sends.
Value visitorJson(const UserRow& u, std::int64_t time, const std::string& host) {
  return Dictionary::make({{"uid", static_cast<long long>(u.uid)},
                           {"name", u.name},
                           {"icon120", DemoWorld::avatarUrl(host, u.uid)},
                           {"type", u.type},
                           {"gender", u.sex},
                           {"online", u.online},
                           {"time", static_cast<long long>(time)}});
}

std::string diaryTime(std::int64_t ctime) { return shownTime(ctime, "yyyy-MM-dd HH:mm"); }

}  // namespace

// Adds to a record that the caller has already begun, replacing the avatar and gender it may hold.
// The stored row u supplies the uid, sex and logo.
void ProfileRoutes::addUserInformation(base::Dictionary& user, SandboxServer& server, SandboxDatabase& db,
                                       const UserRow& u) {
  const std::string host = server.baseUrl();
  user.set("flogo90", logoOf(u, host));
  user.set("flogo120", logoOf(u, host));
  // Removed first because the caller's record may carry a gender in the other coding; for a user
  // of sex 0 nothing is set below, and the old value would otherwise stay.
  user.remove("gender");
  if (u.sex > 0) user.set("gender", u.sex == 2 ? 1 : 0);
  // Runs after the gender is set, so a personal field written here has the last word over the
  // values above.
  ProfileCardRoutes::addPersonalFields(user, db, u.uid);
  user.set("cover", PhotoRoutes::coverOf(db, u.uid, host));
  // The level is derived from the uid and lies between 3 and 19. For uid 10011, 10011 % 17 is 15,
  // so the level is 18, the experience 18 * 120 = 2160 and the title the one at index 18 % 4 = 2.
  auto level = static_cast<long long>(u.uid % 17 + 3);
  std::string badge = host + "/pic/group/level" + std::to_string(level) + "_36x36.png";
  user.set("upgrade_info",
           Dictionary::make(
               {{"level", std::to_string(level)},
                {"title", kLevelTitles[level % std::size(kLevelTitles)]},
                {"exp", std::to_string(level * 120)},
                {"image", Dictionary::make({{"large", badge}, {"middle", badge}, {"small", badge}})}}));
}

// Who may read a diary: its owner; friends a friends' diary; anybody with the
// password a protected one; nobody else a locked one.
std::optional<Value> ProfileRoutes::diaryRefusal(SandboxDatabase& db, const DiaryRow& d, std::int64_t reader,
                                                 const std::string& password) {
  // This comes before the privacy checks, so owners read their own protected and locked diaries
  // without giving a password.
  if (reader == d.uid) return std::nullopt;
  // A friend falls through to the final return, since the later checks concern other privacy
  // values. Friendship plays no part for a protected or a locked diary.
  if (d.privacy == 1 && !db.areFriends(reader, d.uid)) return SandboxServer::errorAnswer(4003, "仅好友可见");
  if (d.privacy == 2 && password != d.password) return SandboxServer::errorAnswer(kWrongPassword, "密码错误");
  if (d.privacy == 3) return SandboxServer::errorAnswer(4003, "日记不存在或无权查看");
  return std::nullopt;
}

// Builds one page of a user's feed plus the header. The page is cut from the stored rows first and
// filtered for the viewer afterwards; the header is added to the same dictionary last.
Value ProfileRoutes::profileFeed(SandboxServer& server, const InnerCall& call, SandboxDatabase& db,
                                 std::int64_t fuid) {
  auto user = db.userById(fuid);
  if (!user) return SandboxServer::errorAnswer(4004, "用户不存在");
  auto n = numberArgument(call.arg("n"), 1, 100, 20);
  auto before = numberArgument(call.arg("before"), 0, INT64_MAX, 0);
  auto start = numberArgument(call.arg("start"), 0, 1000000, 0);
  if (!n || !before || !start) return badArgument("n/before/start");
  // The first page needs no sign. A request that continues, with before or start above 0, must
  // send back the sign that an earlier answer carried.
  std::string sign = call.arg("sign");
  if ((*before > 0 || *start > 0) && sign != FeedWorld::kSign)
    return SandboxServer::errorAnswer(1, "sign 无效");
  // One row more than wanted is fetched to learn whether another page exists. With n = 20, 21 rows
  // mean hasmore is 1 and the extra row is dropped; 20 rows or fewer mean 0.
  auto rows = db.authoredPage(fuid, *before, *start, *n + 1);
  bool more = static_cast<long long>(rows.size()) > *n;
  if (more) rows.pop_back();
  // Items that served withholds from this viewer are left out, so a page may hold fewer than n
  // items while hasmore is still 1.
  auto news = Array::make();
  for (const auto& row : rows)
    if (Value item = FeedWorld::served(server, row.json, call.uid, db)) news->push(item);
  auto answer =
      Dictionary::make({{"ret", 1}, {"news", news}, {"hasmore", more ? 1 : 0}, {"sign", FeedWorld::kSign}});
  addSummary(*answer, server, db, *user, call.uid);
  return answer;
}

std::vector<Value> ProfileRoutes::recordsOf(SandboxServer& server, SandboxDatabase& db, std::int64_t fuid,
                                            std::int64_t viewer) {
  std::vector<Value> out;
  // Reads from the newest row with a limit of 100000 instead of paging, because the ntype and
  // privacy are known only after each item has been served.
  for (const auto& row : db.authoredPage(fuid, 0, 0, 100000)) {
    Value item = FeedWorld::served(server, row.json, viewer, db);
    if (!item.isDictionary()) continue;
    // This refers into item, so item must stay intact until both checks are done; it is put in the
    // list only after them.
    const auto& fields = *item.dictionaryValue();
    // Records only the author may see stay the author's.
    if (fields.get("ntype").intValue() != 1018 || (viewer != fuid && fields.get("privacy").intValue() == 2))
      continue;
    out.push_back(item);
  }
  return out;
}

// Returns false if any step failed, yet still tries the rest: each call stands to the left of "&&
// ok", so an earlier failure cannot skip it.
bool ProfileRoutes::seed(SandboxDatabase& db, double nowSeconds) {
  bool ok = FeedWorld::seedOwnItems(db, DemoWorld::kDemoUid, 12, nowSeconds);
  ok = FeedWorld::seedOwnItems(db, DemoWorld::kPeerUid, 8, nowSeconds) && ok;
  // A stranger's and a public account's pages.
  ok = FeedWorld::seedOwnItems(db, kStrangerUid, 4, nowSeconds) && ok;
  ok = FeedWorld::seedOwnItems(db, kPublicAccountUid, 6, nowSeconds) && ok;
  auto now = static_cast<std::int64_t>(nowSeconds);
  // Visits: the demo user's page had 45 visitors, some of them twice; the second
  // account's a dozen.
  if (db.visitCount(DemoWorld::kDemoUid) == 0) {
    // The check above looks at the demo user's visits only, but guards the second account's as
    // well, so both are seeded together and not added again on a later start.
    std::vector<VisitRow> visits;
    int i = 0;
    for (const auto& member : DemoWorld::people()) {
      std::int64_t uid = member.person.uid;
      if (uid == DemoWorld::kDemoUid) continue;
      // First visits begin ten minutes ago and go back 90 minutes per person; the 45th, i = 44,
      // lies 600 + 44 * 5400 = 238200 seconds back.
      if (i < kDemoVisitors) visits.push_back({DemoWorld::kDemoUid, uid, now - 600 - i * 5400});
      // The first five people come a second time, 400000 seconds ago and earlier, which is older
      // than all the first visits.
      if (i < 5) visits.push_back({DemoWorld::kDemoUid, uid, now - 400000 - i * 60});
      if (i < 12 && uid != DemoWorld::kPeerUid)
        visits.push_back({DemoWorld::kPeerUid, uid, now - 900 - i * 7200});
      // Advances for each person except the demo user, whom the check above skips, so the limits
      // count positions among the other people.
      ++i;
    }
    ok = db.addVisits(visits) && ok;
  }
  // Diaries: 25 of the second account (one behind a password, one for friends, one
  // locked), three of the demo user.
  if (db.diariesOf(DemoWorld::kPeerUid).empty()) {
    static const char* const kTitles[] = {"周末爬山记", "读书笔记", "雨天", "新的开始", "旅行的意义"};
    static const char* const kTexts[] = {"早上六点出发，山顶的云海真美(#可爱)。", "  \t ",
                                         "下了一整天的雨，窗外的树很绿。", "今天开始每天写一点东西。",
                                         "走过很多地方，最想念的还是家里的饭(#鼓掌)。"};
    for (int k = 0; k < kDemoDiaries; ++k) {
      DiaryRow d;
      d.uid = DemoWorld::kPeerUid;
      d.title = std::string(kTitles[k % 5]) + " " + std::to_string(k + 1);
      d.content = kTexts[k % 5];
      // Times rise with k: diary 0 is 25 days old and diary 24 one day. Rows are thus added oldest
      // first, the order that the diary list relies on when it reads from the back.
      d.ctime = now - (kDemoDiaries - k) * 86400;
      // The special diaries sit near the new end so that the first page shows them: k = 23 has the
      // password, k = 22 is for friends and k = 20 is locked.
      if (k == kDemoDiaries - 2) {
        d.title = kLockedDiaryTitle;
        d.privacy = 2;
        d.password = kDiaryPassword;
      } else if (k == kDemoDiaries - 3) {
        d.privacy = 1;
      } else if (k == kDemoDiaries - 5) {
        d.privacy = 3;
      }
      ok = db.addDiary(d).has_value() && ok;
    }
  }
  if (db.diariesOf(DemoWorld::kDemoUid).empty())
    for (int k = 0; k < 3; ++k) {
      DiaryRow d;
      d.uid = DemoWorld::kDemoUid;
      d.title = "我的日记 " + std::to_string(k + 1);
      d.content = "写给自己的第" + std::to_string(k + 1) + "篇日记。";
      d.ctime = now - (3 - k) * 86400;
      // Only the first and oldest of the three, dated three days back, is protected; the other two
      // are open to anybody.
      d.privacy = k == 0 ? 2 : 0;
      d.password = k == 0 ? kDiaryPassword : "";
      ok = db.addDiary(d).has_value() && ok;
    }
  return ok;
}

// Registers the handlers. Those that build addresses hold the server by reference, so it has to
// outlive them; the others work from the call and the database alone.
void ProfileRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kCheckFriendMethod, [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto fuid = base::parseInt64(call.arg("fuid"));
    if (!fuid || *fuid <= 0) return badArgument("fuid");
    return Dictionary::make({{"ret", 1}, {"ismyfriend", db.areFriends(call.uid, *fuid) ? 1 : 0}});
  });
  server.addInnerRoute(kDeleteFriendMethod, [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto fuid = base::parseInt64(call.arg("fuid"));
    if (!fuid || *fuid <= 0) return badArgument("fuid");
    // Ending a friendship that does not exist is an error, so repeating a successful request
    // answers 4005 and not ret 1.
    if (!db.removeFriendship(call.uid, *fuid)) return SandboxServer::errorAnswer(4005, "你们还不是好友");
    return Dictionary::make({{"ret", 1}});
  });
  server.addInnerRoute(kVisitorMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto fuid = base::parseInt64(call.arg("fuid"));
    auto before = numberArgument(call.arg("before"), 0, INT64_MAX, 0);
    auto n = numberArgument(call.arg("n"), 1, 200, 40);
    if (!fuid || *fuid <= 0 || !before || !n) return badArgument("fuid/before/n");
    // A visit whose user no longer has a row is skipped, so the list can be shorter than n. The
    // total comes from the database and does not depend on the page.
    auto list = Array::make();
    for (const auto& v : db.visitorsOf(*fuid, *before, *n))
      if (auto u = db.userById(v.visitor)) list->push(visitorJson(*u, v.time, server.baseUrl()));
    return Dictionary::make({{"ret", 1},
                             {"userlist", list},
                             {"total", static_cast<long long>(db.visitorCount(*fuid))},
                             {"allvcount", static_cast<long long>(db.visitCount(*fuid) * 37)}});
  });
  server.addInnerRoute(kDiaryListPath, [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto fuid = base::parseInt64(call.arg("fuid"));
    auto start = numberArgument(call.arg("start"), 0, 1000000, 0);
    auto n = numberArgument(call.arg("n"), 1, 100, 20);
    if (!fuid || *fuid <= 0 || !start || !n) return badArgument("fuid/start/n");
    auto all = db.diariesOf(*fuid);
    auto list = Array::make();
    // Newest first.
    for (long long k = static_cast<long long>(all.size()) - 1 - *start, left = *n; k >= 0 && left > 0;
         --k, --left) {
      const DiaryRow& d = all[static_cast<std::size_t>(k)];
      // The opening of a diary that the reader may not open is not sent.
      bool open = !diaryRefusal(db, d, call.uid, "") || d.privacy == 2;
      list->push(Dictionary::make({{"did", std::to_string(d.id)},
                                   {"uid", static_cast<long long>(d.uid)},
                                   {"title", d.title},
                                   {"content", open && d.privacy != 2 ? d.content : std::string()},
                                   {"privacy", d.privacy},
                                   {"strctime", diaryTime(d.ctime)}}));
    }
    return Dictionary::make({{"ret", 1}, {"diarylist", list}, {"total", static_cast<long long>(all.size())}});
  });
  server.addInnerRoute(kFriendListMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto fuid = base::parseInt64(call.arg("fuid"));
    auto start = numberArgument(call.arg("start"), 0, 1000000, 0);
    auto n = numberArgument(call.arg("n"), 1, 200, 40);
    if (!fuid || *fuid <= 0 || !start || !n) return badArgument("fuid/start/n");
    auto all = db.friendsOf(*fuid);
    auto list = Array::make();
    // A start beyond the last friend gives an empty list with the full total, so a client can page
    // until it has total entries.
    for (auto k = static_cast<std::size_t>(*start);
         k < all.size() && list->count() < static_cast<std::size_t>(*n); ++k) {
      const UserRow& u = all[k];
      list->push(Dictionary::make({{"uid", static_cast<long long>(u.uid)},
                                   {"real_name", u.name},
                                   {"icon120", DemoWorld::avatarUrl(server.baseUrl(), u.uid)},
                                   {"type", u.type},
                                   {"gender", u.sex},
                                   {"online", u.online}}));
    }
    return Dictionary::make({{"ret", 1}, {"data", list}, {"total", static_cast<long long>(all.size())}});
  });
  server.addInnerRoute(kUploadLogoPath, [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    if (call.method != "POST") return SandboxServer::errorAnswer(1, "请使用 POST");
    const FilePart* picture = nullptr;
    for (const auto& f : call.files)
      if (f.name == "upload_img") picture = &f;
    if (!picture || picture->content.empty()) return badArgument("upload_img");
    PhotoRow p;
    p.uid = call.uid;
    p.title = "头像";
    p.albumname = "头像相册";
    std::optional<std::int64_t> album;
    for (const auto& a : db.albumsOf(call.uid))
      if (a.title == p.albumname) album = a.id;
    if (!album) album = db.addAlbum({0, call.uid, p.albumname, ""});
    if (!album) return SandboxServer::errorAnswer(1, "保存失败");
    p.albumid = *album;
    p.picture.assign(picture->content.begin(), picture->content.end());
    p.pictureType = picture->contentType;
    auto id = db.addPhoto(p);
    if (!id) return SandboxServer::errorAnswer(1, "保存失败");
    std::string url =
        server.baseUrl() + "/upload/photo/" + std::to_string(call.uid) + "/" + std::to_string(*id);
    db.setUserLogo(call.uid, url);
    return Dictionary::make({{"ret", 1}, {"uid", static_cast<long long>(call.uid)}, {"iconsrc", url}});
  });
}

}  // namespace sandbox
