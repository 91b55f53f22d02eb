/*
 * Answers five friend-finding calls from the database and fills that database with people to be
 * found. seed has to run before the answers can hold the people numbered from kFirstUid, while
 * install only registers handlers that query the database anew on each call. Every handler turns
 * away uid 0 first, then reads its arguments, gathers candidates, cuts out a page where the call
 * has one, and builds records. Friends of friends come from connectionsOf and common friends from
 * mutualFriends, and both work from the same friend lists. City and star sign are computed from
 * the uid.
 */
#include "sandbox/FindFriendRoutes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/base/StringNumber.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

const char* const kSurnames[] = {"林", "陈", "黄", "刘", "张", "何", "罗", "高", "梁", "谢"};
const char* const kGivenNames[] = {"子涵", "雨桐", "浩然", "欣怡", "宇轩", "梓萱", "俊杰",
                                   "诗琪", "博文", "佳怡", "思远", "晓梅", "志强", "雅婷",
                                   "天佑", "若曦", "明辉", "静怡", "家豪", "可馨"};
const char* const kCities[] = {"北京", "上海", "杭州", "成都", "广州", "南京", "武汉", "西安"};
const char* const kAstros[] = {"白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座",
                               "天秤座", "天蝎座", "射手座", "摩羯座", "水瓶座", "双鱼座"};

Value badArgument() { return SandboxServer::errorAnswer(1, "参数错误"); }

// A paging argument: a whole number within [0, 1000], "" reading as `fallback`.
std::optional<long long> pageArg(const std::string& text, long long fallback) {
  // An absent argument and a malformed one part here: "" takes the fallback, while "-1", "1001" or
  // "abc" gives nullopt, which the handlers turn into badArgument. The cap of 1000 also keeps
  // start + n in page() far from overflow.
  if (text.empty()) return fallback;
  auto v = base::parseInt64(text);
  if (!v || *v < 0 || *v > 1000) return std::nullopt;
  return *v;
}

// Derived from the uid, so a person has the same city in every answer: 40001 % 8 = 1 picks the
// second entry. Reordering or lengthening the table moves people to other cities.
std::string cityOf(std::int64_t uid) { return kCities[uid % std::size(kCities)]; }
std::string astroOf(std::int64_t uid) { return kAstros[uid % std::size(kAstros)]; }

std::set<std::int64_t> friendIds(SandboxDatabase& db, std::int64_t uid) {
  std::set<std::int64_t> ids;
  for (const auto& f : db.friendsOf(uid)) ids.insert(f.uid);
  return ids;
}

// The friends `other` shares with `uid`, by uid.
std::vector<UserRow> mutualFriends(SandboxDatabase& db, std::int64_t uid, std::int64_t other) {
  auto mine = friendIds(db, uid);
  std::vector<UserRow> shared;
  // Only the other person's rows are tested for type 0, which is enough to keep public accounts
  // out, since a shared friend must appear in this list.
  for (auto& f : db.friendsOf(other))
    if (f.type == 0 && mine.count(f.uid)) shared.push_back(std::move(f));
  // Paging needs a fixed order, otherwise two pages could repeat or miss a friend.
  std::sort(shared.begin(), shared.end(), [](const UserRow& a, const UserRow& b) { return a.uid < b.uid; });
  return shared;
}

// A person reached through friends, with the user's friends who lead there. The size of shared is
// both the ranking key and the mutual_friend_num that is sent.
struct Connection {
  UserRow user;
  std::vector<UserRow> shared;
};

// Friends of the user's friends who are neither the user, a friend nor a public
// account: the most common friends first, then by uid.
std::vector<Connection> connectionsOf(SandboxDatabase& db, std::int64_t uid) {
  auto mine = friendIds(db, uid);
  std::map<std::int64_t, Connection> found;
  for (const auto& f : db.friendsOf(uid)) {
    if (f.type != 0) continue;
    for (auto& c : db.friendsOf(f.uid)) {
      if (c.uid == uid || c.type != 0 || mine.count(c.uid)) continue;
      // The first friend who leads to this person creates the entry, and later ones only lengthen
      // shared. Someone known to three of the user's friends ends as one entry with three rows.
      auto& entry = found[c.uid];
      entry.user = c;
      entry.shared.push_back(f);
    }
  }
  std::vector<Connection> out;
  for (auto& [id, c] : found) out.push_back(std::move(c));
  // The map hands its entries over in ascending uid, and the stable sort keeps that order among
  // equal counts. A plain sort could shuffle ties and so upset paging.
  std::stable_sort(out.begin(), out.end(), [](const Connection& a, const Connection& b) {
    return a.shared.size() > b.shared.size();
  });
  return out;
}

// Cuts items start to start + n out of the list, fewer at its end: of 25 items, start 20 and n 10
// give the last five. n = 0 gives an empty page.
template <typename T>
std::vector<T> page(const std::vector<T>& all, long long start, long long n) {
  // Must come before the iterator arithmetic, because all.begin() + start may not go past the end.
  if (start >= static_cast<long long>(all.size())) return {};
  auto first = all.begin() + start;
  auto last = start + n >= static_cast<long long>(all.size()) ? all.end() : first + n;
  return std::vector<T>(first, last);
}

// A person as both searches and people-you-may-know send them.
Value personRecord(SandboxServer& server, SandboxDatabase& db, std::int64_t me, const UserRow& u) {
  // Reads both friend lists again for each record, so callers cut the page first and build records
  // only for the people on it.
  auto shared = static_cast<long long>(mutualFriends(db, me, u.uid).size());
  return Dictionary::make({{"uid", std::to_string(u.uid)},
                           {"name", u.name},
                           {"icon120", DemoWorld::avatarUrl(server.baseUrl(), u.uid)},
                           {"city", cityOf(u.uid)},
                           {"samefriends", shared > 0 ? "你们有" + std::to_string(shared) + "个共同好友"
                                                      : std::string("暂无共同好友")},
                           {"isstar", u.type == 0 ? "0" : "1"},
                           {"gender", u.sex == 2 ? "1" : "0"}});
}

// Everybody a search may find: the demo world's table and the seeded friends of friends.
std::vector<std::int64_t> everybody() {
  std::vector<std::int64_t> ids;
  for (const auto& m : DemoWorld::people()) ids.push_back(m.person.uid);
  for (int i = 0; i < FindFriendRoutes::kFriendsOfFriends; ++i)
    ids.push_back(FindFriendRoutes::kFirstUid + i);
  return ids;
}

// Lowers ASCII letters only. The bytes of multi-byte UTF-8 characters fall outside A to Z and pass
// through unchanged, so Chinese names stay intact.
std::string lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Drops punctuation and a country prefix: "+86 138-0013-8000" has 13 digits, and the last 11 are
// 13800138000.
std::string digitsOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits.size() > 11 ? digits.substr(digits.size() - 11) : digits;
}

}  // namespace

// Numbers must be written as digitsOf leaves them, digits only and at most 11, because uidOfNumber
// compares whole strings. The entries based on kFirstUid name people whom seed adds.
const std::vector<FindFriendRoutes::Mobile>& FindFriendRoutes::mobiles() {
  static const std::vector<Mobile> kMobiles = {
      {"13800138000", 10012}, {"01065529988", kFirstUid + 1}, {"13900139000", 10013},
      {"13700137000", 10014}, {"13600136000", kFirstUid + 2},
  };
  return kMobiles;
}

// Returns 0 when nobody matches, so 0 can't be used as a person's uid in the table.
std::int64_t FindFriendRoutes::uidOfNumber(const std::string& written) {
  std::string digits = digitsOf(written);
  if (digits.size() < 5) return 0;
  for (const auto& m : mobiles())
    if (digits == m.number) return m.uid;
  return 0;
}

bool FindFriendRoutes::seed(SandboxDatabase& db) {
  // The first person stands for the whole seed, which makes a repeated call harmless.
  if (db.userById(kFirstUid)) return true;
  std::vector<UserRow> people;
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  const auto friends = DemoWorld::friendsOfDemo();
  for (int i = 0; i < kFriendsOfFriends; ++i) {
    UserRow u;
    u.uid = kFirstUid + i;
    u.account = "user" + std::to_string(u.uid) + "@tavelo.test";
    // The surname changes with each i and the given name every ten, so the 200 people get 200
    // different names: i = 0 and i = 10 share a surname only.
    u.name =
        std::string(kSurnames[i % std::size(kSurnames)]) + kGivenNames[(i / 10) % std::size(kGivenNames)];
    u.sex = (i % 5) < 2 ? 2 : 1;
    u.online = i % 3 == 0 ? 1 : (i % 7 == 0 ? 2 : 0);
    char birthday[16];
    // Days stop at 28, so every month yields a valid date; i = 30 gives 1990-07-03.
    std::snprintf(birthday, sizeof birthday, "%04d-%02d-%02d", 1980 + i % 20, 1 + i % 12, 1 + i % 28);
    u.birthday = birthday;
    u.logo90 = u.logo120 = DemoWorld::avatarOf(u.uid);
    people.push_back(u);
    // From one to 24 common friends with the demo user, some with more than the
    // strip of twenty shows.
    int shared = 1 + (i * 7) % 24;
    // For i = 17 the count is 1 + 119 % 24 = 24, taken from index 85 onward and wrapping round the
    // list. The pairs of one person are distinct as long as the list has at least 24 friends.
    for (int k = 0; k < shared; ++k)
      pairs.emplace_back(friends[(static_cast<std::size_t>(i) * 5 + k) % friends.size()], u.uid);
  }
  // People go in first, and friendships are added only if that succeeded, since the pairs refer to
  // the new uids.
  return db.addPeople(people) && db.addFriendships(pairs);
}

// The handlers keep a reference to server, so it must outlive the routes registered here.
void FindFriendRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kMaybeKnowMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto start = pageArg(call.arg("start"), 0), n = pageArg(call.arg("n"), 20);
    if (!start || !n) return badArgument();
    auto mine = friendIds(db, call.uid);
    std::vector<std::pair<UserRow, bool>> people;  // the person, matched by a number
    std::set<std::int64_t> listed;
    std::string mobiles = call.arg("mobiles");
    for (std::size_t from = 0; from < mobiles.size();) {
      std::size_t comma = mobiles.find(',', from);
      if (comma == std::string::npos) comma = mobiles.size();
      std::int64_t uid = uidOfNumber(mobiles.substr(from, comma - from));
      from = comma + 1;
      // The insert stands last so that only accepted uids are marked as listed. Two numbers of one
      // person give one entry, and an empty piece between commas yields uid 0 and is skipped.
      if (uid == 0 || uid == call.uid || mine.count(uid) || !listed.insert(uid).second) continue;
      if (auto u = db.userById(uid)) people.emplace_back(*u, true);
    }
    // Contacts were added first, so they lead the list, and someone who is also a friend of a
    // friend stays there once, marked bycontact "1".
    for (auto& c : connectionsOf(db, call.uid))
      if (listed.insert(c.user.uid).second) people.emplace_back(std::move(c.user), false);
    auto list = Array::make();
    for (const auto& [u, byContact] : page(people, *start, *n)) {
      Value record = personRecord(server, db, call.uid, u);
      record.dictionaryValue()->set("bycontact", byContact ? "1" : "0");
      list->push(record);
    }
    return Dictionary::make({{"ret", 1}, {"userinfos", list}});
  });

  server.addInnerRoute(kByAccountMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    std::string account = call.arg("account");
    std::optional<UserRow> found = account.empty() ? std::nullopt : db.userByAccount(account);
    // The account name takes precedence; only when it finds nobody is the text read as a uid. No
    // match still answers ret 1, with an empty list.
    if (!found)
      if (auto uid = base::parseInt64(account)) found = db.userById(*uid);
    auto list = Array::make();
    if (found && !found->semi) list->push(personRecord(server, db, call.uid, *found));
    return Dictionary::make({{"ret", 1}, {"userinfos", list}});
  });

  server.addInnerRoute(kByNameMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto start = pageArg(call.arg("start"), 0), n = pageArg(call.arg("n"), 20);
    if (!start || !n) return badArgument();
    std::string keyword = lowered(call.arg("real_name"));
    std::vector<UserRow> found;
    // An empty keyword would be found in every name, so it is kept from searching and gives an
    // empty list.
    if (!keyword.empty())
      for (std::int64_t uid : everybody())
        if (auto u = db.userById(uid); u && lowered(u->name).find(keyword) != std::string::npos)
          found.push_back(std::move(*u));
    auto list = Array::make();
    for (const auto& u : page(found, *start, *n)) list->push(personRecord(server, db, call.uid, u));
    return Dictionary::make({{"ret", 1}, {"userinfos", list}});
  });

  server.addInnerRoute(kFriendsFriendsMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto start = pageArg(call.arg("start"), 0), n = pageArg(call.arg("n"), 10);
    std::string gender = call.arg("gender");
    if (!start || !n || (gender != "all" && gender != "male" && gender != "female" && !gender.empty()))
      return badArgument();
    bool onlineOnly = call.arg("online") == "1";
    std::vector<Connection> chosen;
    // Both filters run before paging, so start counts the people who pass them, not all
    // connections.
    for (auto& c : connectionsOf(db, call.uid)) {
      if (onlineOnly && c.user.online < 1) continue;
      if ((gender == "male" && c.user.sex != 1) || (gender == "female" && c.user.sex != 2)) continue;
      chosen.push_back(std::move(c));
    }
    const std::string host = server.baseUrl();
    auto users = Array::make();
    for (const auto& c : page(chosen, *start, *n)) {
      auto strip = Array::make();
      // The strip carries every common friend; start and n page the people, not their strips.
      for (const auto& f : c.shared)
        strip->push(Dictionary::make({{"uid", std::to_string(f.uid)},
                                      {"name", f.name},
                                      {"logo50", DemoWorld::avatarUrl(host, f.uid)}}));
      users->push(Dictionary::make({{"uid", std::to_string(c.user.uid)},
                                    {"name", c.user.name},
                                    {"logo", DemoWorld::avatarUrl(host, c.user.uid)},
                                    {"gender", c.user.sex == 2 ? 1LL : 0LL},
                                    {"online", static_cast<long long>(c.user.online)},
                                    {"city", cityOf(c.user.uid)},
                                    {"astro", astroOf(c.user.uid)},
                                    {"birthday", c.user.birthday},
                                    {"star", "0"},
                                    {"relationshipType", 0LL},
                                    {"mutual_friend_num", static_cast<long long>(c.shared.size())},
                                    {"mutual_friends", strip}}));
    }
    return Dictionary::make({{"ret", 1}, {"result", Dictionary::make({{"users", users}})}});
  });

  server.addInnerRoute(kMutualMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto start = pageArg(call.arg("start"), 0), n = pageArg(call.arg("n"), 10);
    auto fuid = base::parseInt64(call.arg("fuid"));
    // fuid has no fallback, unlike the paging arguments: text that doesn't parse as a number is
    // refused.
    if (!start || !n || !fuid) return badArgument();
    const std::string host = server.baseUrl();
    auto list = Array::make();
    for (const auto& f : page(mutualFriends(db, call.uid, *fuid), *start, *n)) {
      std::string logo = DemoWorld::avatarUrl(host, f.uid);
      list->push(Dictionary::make({{"uid", std::to_string(f.uid)},
                                   {"name", f.name},
                                   {"icon120", logo},
                                   {"flogo_120", logo},
                                   {"gender", f.sex == 2 ? 1LL : 0LL}}));
    }
    return Dictionary::make({{"ret", 1}, {"userinfo", list}});
  });
}

}  // namespace sandbox
