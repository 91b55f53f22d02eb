/*
 * Fills in the personal part of a user's profile and answers the inner calls of the profile card:
 * daily tasks, the ranking, the activities and the saving of edits. Much of the content is fixed
 * or worked out from the uid, so it is the same on each call. What a user edits is kept as one
 * JSON object per user in the database: the update route reads, checks and rewrites it, and
 * addPersonalFields lays it over the defaults. The routes turn away a caller whose uid is 0 before
 * doing anything else.
 */
#include "sandbox/ProfileCardRoutes.h"

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"
#include "platform/base/Utf16.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxDatabase.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::DictionaryRef;
using base::Value;

// The key of the saved edits, used for both reading and writing; changing it would leave edits
// already stored out of reach.
constexpr const char* kInfosKey = "profile-infos";

// Picked by uid modulo the length of the list, like the hometowns: uid 10 gets entry 10 % 6 = 4
// here and entry 10 % 4 = 2 there. Adding or moving an entry therefore changes the city of
// existing users.
const char* const kCities[] = {"北京 朝阳区", "上海 浦东新区", "浙江 杭州",
                               "四川 成都",   "广东 广州",     "浙江 宁波"};
const char* const kHometowns[] = {"江苏 南京", "湖南 长沙", "浙江 温州", "山东 青岛"};
// Indexed with level % 4 in rankingEntry, so the list must keep at least four entries.
const char* const kTitles[] = {"桔瓦新人", "桔瓦达人", "资深桔友", "桔瓦明星"};

// The star sign of a day of the year.
std::string starOf(int month, int day) {
  // Each bound is the first day of the next sign in that month: 20 March is below 21 and gives
  // 双鱼座, 21 March gives 白羊座. The first sign is repeated as a thirteenth entry because late
  // December looks up index 12.
  static const int kBounds[] = {21, 20, 21, 20, 22, 22, 23, 24, 24, 24, 23, 22};
  static const char* const kSigns[] = {"摩羯座", "水瓶座", "双鱼座", "白羊座", "金牛座", "双子座", "巨蟹座",
                                       "狮子座", "处女座", "天秤座", "天蝎座", "射手座", "摩羯座"};
  if (month < 1 || month > 12) return "";
  return kSigns[day < kBounds[month - 1] ? month - 1 : month];
}

bool validDay(long long year, long long month, long long day) {
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it serves as an index. February counts as 29 days here, and the
  // leap year test below takes the 29th away again.
  if (year < 1900 || year > 2100 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
    return false;
  // So 2000 has a 29 February, while 1900 and 2100 do not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day <= 28 || leap;
}

// Answers an empty dictionary when nothing is stored, or when the text does not parse or is not an
// object, so callers need no check. Changes to the result reach the database only through
// setKeyedAnswer.
DictionaryRef storedInfos(SandboxDatabase& db, std::int64_t uid) {
  auto kept = db.keyedAnswer(uid, kInfosKey);
  Value parsed = kept ? base::Json::parse(*kept).value_or(Value()) : Value();
  return parsed.isDictionary() ? parsed.dictionaryValue() : Dictionary::make();
}

Value rankingEntry(SandboxServer& server, SandboxDatabase& db, std::int64_t uid, long long rank) {
  auto u = db.userById(uid);
  const std::string host = server.baseUrl();
  // One level less for every three ranks, never below 1. Rank 7 gives 30 - 2 = 28, hence the badge
  // "level14" (28 % 17 + 3), the title at index 0 and 3360 points of experience.
  long long level = 30 - rank / 3;
  if (level < 1) level = 1;
  // Served by Pictures: the "group" folder selects the icon and the suffix its size, 36 x 36.
  std::string badge = host + "/pic/group/level" + std::to_string(level % 17 + 3) + "_36x36.png";
  return Dictionary::make(
      {{"rank", rank},
       {"user", Dictionary::make({{"uid", std::to_string(uid)},
                                  {"name", u ? u->name : std::string()},
                                  {"logo", DemoWorld::avatarUrl(host, uid)},
                                  {"gender", u && u->sex == 2 ? 1 : 0}})},
       {"upgrade_info", Dictionary::make({{"level", std::to_string(level)},
                                          {"title", kTitles[level % 4]},
                                          {"exp", std::to_string(level * 120)},
                                          {"image", Dictionary::make({{"middle", badge}})}})}});
}

}  // namespace

// Works in layers: defaults from the uid, then the birthday already in `user`, then the saved
// edits. The edits must come last, as each layer overwrites the one before.
void ProfileCardRoutes::addPersonalFields(base::Dictionary& user, SandboxDatabase& db, std::int64_t uid) {
  // A negative uid is turned positive, since a remainder used as an index must not be negative.
  const auto n = static_cast<std::size_t>(uid < 0 ? -uid : uid);
  user.set("city", kCities[n % std::size(kCities)]);
  user.set("hometown", kHometowns[n % std::size(kHometowns)]);
  if (uid == DemoWorld::kDemoUid) {
    user.set("mobile", "13800138000");
    user.set(
        "education",
        Array::make({Dictionary::make({{"school", "杭州第二中学"}, {"class", "高三(2)班"}, {"year", "2004"}}),
                     Dictionary::make({{"school", "浙江大学"}, {"class", ""}, {"year", "2007"}})}));
    user.set("career", Array::make({Dictionary::make({{"beginyear", "2011"},
                                                      {"beginmonth", "7"},
                                                      {"endyear", "2013"},
                                                      {"endmonth", "3"},
                                                      {"company", "西湖网络"},
                                                      {"dept", ""}}),
                                    Dictionary::make({{"beginyear", "2013"},
                                                      {"beginmonth", "4"},
                                                      {"endyear", ""},
                                                      {"endmonth", ""},
                                                      {"company", "桔瓦科技"},
                                                      {"dept", "产品部"}})}));
  } else {
    // Empty lists rather than absent keys, so that both fields are there for every user.
    user.set("education", Array::make());
    user.set("career", Array::make());
  }
  // The birthday as stored: "birthdaynew" without leading zeros, as the service writes it.
  int year = 0, month = 0, day = 0;
  const base::Value& birthday = user.get("birthday");
  if (birthday.isString() &&
      std::sscanf(std::string(birthday.stringValue()).c_str(), "%d-%d-%d", &year, &month, &day) == 3) {
    // Printing the numbers again drops the zeros: "1990-05-03" becomes "1990-5-3", with the sign
    // 金牛座. A birthday that does not read as three numbers sets neither field.
    user.set("birthdaynew", std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day));
    user.set("astro", starOf(month, day));
  }
  auto infos = storedInfos(db, uid);
  // Testing the year is enough, because the update route stores year, month and day together or
  // not at all. It has also checked their range, so the text fits the buffer.
  if (infos->contains("year")) {
    year = static_cast<int>(infos->get("year").intValue());
    month = static_cast<int>(infos->get("month").intValue());
    day = static_cast<int>(infos->get("day").intValue());
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    user.set("birthday", text);
    user.set("birthdaynew", std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day));
    user.set("astro", starOf(month, day));
  }
  // What counts is that the key is there, not that it has a value: a city saved as empty replaces
  // the default with an empty one.
  for (const char* key : {"city", "mobile"})
    if (infos->contains(key)) user.set(key, infos->get(key));
  if (infos->contains("gender")) user.set("gender", infos->get("gender"));
}

void ProfileCardRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kDailyTaskMethod, [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto fuid = base::parseInt64(call.arg("fuid"));
    // "fuid" is the user whose card is shown, as opposed to the caller in call.uid; it has to be
    // an existing user.
    if (!fuid || !db.userById(*fuid)) return badArgument("fuid");
    auto tasks = Array::make();
    // Somebody else's card shows only the level description.
    if (*fuid == DemoWorld::kDemoUid)
      for (auto [days, exp, done] : {std::tuple{"1", "5", true}, std::tuple{"3", "10", true},
                                     std::tuple{"7", "30", false}, std::tuple{"30", "100", false}})
        tasks->push(Dictionary::make({{"days", days}, {"exp", exp}, {"done", done}}));
    auto levels = Array::make();
    for (auto [title, level] : {std::pair{"桔瓦新人", "1"}, std::pair{"桔瓦达人", "5"},
                                std::pair{"资深桔友", "10"}, std::pair{"桔瓦明星", "20"}})
      levels->push(Dictionary::make({{"title", title}, {"level", level}}));
    return Dictionary::make(
        {{"ret", 1}, {"data", Dictionary::make({{"daily_task", tasks}, {"upgrade_desc", levels}})}});
  });
  // The server is captured by reference because the entries need its base URL, which is read when
  // the call comes in.
  server.addInnerRoute(kTopUsersMethod, [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto fuid = base::parseInt64(call.arg("fuid"));
    if (!fuid || !db.userById(*fuid)) return badArgument("fuid");
    std::vector<std::int64_t> others;
    // The card's own user is left out here and added by hand below, so nobody is listed twice;
    // public accounts are not ranked.
    for (const auto& m : DemoWorld::people())
      if (m.person.uid != *fuid && m.group != DemoWorld::Group::PublicAccount) others.push_back(m.person.uid);
    auto list = Array::make();
    // Twelve others are needed: indexes 0 to 9 fill ranks 1 to 10, and 10 and 11 become the
    // neighbours just before and after the demo user. That makes 13 entries, with a jump in rank
    // after the tenth.
    if (*fuid == DemoWorld::kDemoUid && others.size() >= 12) {
      for (long long rank = 1; rank <= 10; ++rank)
        list->push(rankingEntry(server, db, others[rank - 1], rank));
      list->push(rankingEntry(server, db, others[10], kDemoRank - 1));
      list->push(rankingEntry(server, db, *fuid, kDemoRank));
      list->push(rankingEntry(server, db, others[11], kDemoRank + 1));
    } else {
      // Any other user gets at most the first three and then their own entry at rank 7; with fewer
      // people the list is simply shorter.
      for (long long rank = 1; rank <= 3 && rank <= static_cast<long long>(others.size()); ++rank)
        list->push(rankingEntry(server, db, others[rank - 1], rank));
      list->push(rankingEntry(server, db, *fuid, 7));
    }
    return Dictionary::make({{"ret", 1}, {"data", list}});
  });
  server.addInnerRoute(kActivityMethod, [](const InnerCall& call, SandboxDatabase&) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto list = Array::make();
    list->push(Dictionary::make({{"name", "五月签到送经验"},
                                 {"starttime", "2013-05-01 10:00:00"},
                                 {"endtime", "2013-05-31 23:59:59"},
                                 {"content", "活动期间每天登录桔瓦网，经验值翻倍。"}}));
    list->push(Dictionary::make({{"name", "晒照片赢积分"},
                                 {"starttime", "2013-06-01 00:00:00"},
                                 {"endtime", "2013-06-15 23:59:59"},
                                 {"content",
                                  "上传一张夏天的照片到相册，即可获得20积分；被好友赞过的照片另加10积分。"
                                  "积分可以在积分商城兑换礼物，也可以用来给好友送生日礼物，"
                                  "活动结束后三个工作日内发放。"}}));
    list->push(Dictionary::make({{"name", "邀请好友"},
                                 {"starttime", "2013-06-10 09:00:00"},
                                 {"endtime", "2013-07-10 18:00:00"},
                                 {"content", "每邀请一位好友注册，双方各得50经验值。"}}));
    // This entry has no "name", unlike the ones before it, so a reader of the list must treat the
    // name as optional.
    list->push(Dictionary::make({{"starttime", "2013-07-01 00:00:00"},
                                 {"endtime", "2013-07-02 00:00:00"},
                                 {"content", "神秘活动，敬请期待。"}}));
    return Dictionary::make({{"ret", 1}, {"data", list}});
  });
  // Starts from what is stored, so fields that are not sent keep their value. Each refusal returns
  // before setKeyedAnswer, so a call with one bad field changes nothing, even if the fields before
  // it were good.
  server.addInnerRoute(kUpdateInfosMethod, [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    auto infos = storedInfos(db, call.uid);
    std::string year = call.arg("year"), month = call.arg("month"), day = call.arg("day");
    // One part of the birthday is enough to require all three: a year sent alone is refused, as an
    // empty month or day cannot make a valid date.
    if (!year.empty() || !month.empty() || !day.empty()) {
      auto y = base::parseInt64(year), m = base::parseInt64(month), d = base::parseInt64(day);
      if (!y || !m || !d || !validDay(*y, *m, *d)) return badArgument("year/month/day");
      infos->set("year", static_cast<long long>(*y));
      infos->set("month", static_cast<long long>(*m));
      infos->set("day", static_cast<long long>(*d));
    }
    for (const char* key : {"city", "mobile"}) {
      bool given = false;
      // Looks through the query itself because an empty value has a meaning here: a key sent empty
      // clears the field, while a key not sent leaves it alone.
      for (const auto& [k, v] : call.query) given = given || k == key;
      if (!given) continue;
      std::string value = call.arg(key);
      // Lengths count UTF-16 units, not bytes: "浙江 杭州" is 5, well within the 64 for a city. A
      // mobile number may have 14.
      if (base::utf16Length(value) > (std::string(key) == "city" ? 64u : 14u)) return badArgument(key);
      infos->set(key, value);
    }
    std::string gender = call.arg("gender");
    // Unlike city and mobile, an empty gender counts as not sent, so it can be changed but not
    // cleared.
    if (!gender.empty()) {
      auto g = base::parseInt64(gender);
      if (!g || (*g != 0 && *g != 1)) return badArgument("gender");
      infos->set("gender", static_cast<long long>(*g));
    }
    db.setKeyedAnswer(call.uid, kInfosKey, base::Json::write(Value(infos)).value_or("{}"));
    return Dictionary::make({{"ret", 1}});
  });
}

}  // namespace sandbox
