/*
 * Holds the fixed cast of the sandbox (people, gifts, places, nearby strangers, chats) and writes
 * the people into the database. The tables are function-local statics, built on first use and
 * never changed, so the pointers and references handed out stay valid while the program runs. seed
 * turns the people table into user rows, links them through friendships, and then runs the seeds
 * of the other modules, which come after the users. Relative birthdays are the one part that
 * depends on the clock: birthdayOn makes a date from a count of days, and daysToBirthday gets the
 * count back.
 */
#include "sandbox/DemoWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "sandbox/ComposeRoutes.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/FindFriendRoutes.h"
#include "sandbox/GroupRoutes.h"
#include "sandbox/PhotoRoutes.h"
#include "sandbox/ProfileRoutes.h"
#include "sandbox/SquareRoutes.h"

namespace sandbox {

namespace {

using G = DemoWorld::Group;

// Relative birthdays are of a leap year, so that a 29 February is a date too.
constexpr int kRelativeBirthYear = 1992;

// A null birthday means the count after it applies, in days from today: 邓超 with 1 has his birthday
// tomorrow, 安然 with 0 today. Rows with an account at the end are created with a password by seed,
// the others without one. The uids are referred to by the friendship, chat and thread tables
// below, so changing one here means changing it there.
const std::vector<DemoWorld::Member>& table() {
  static const std::vector<DemoWorld::Member> kPeople = {
      // The demo user and the friends the feed is written by; they all sign in.
      {{10001, "桔瓦小演", 1, "1990-03-07", 0, "今天也要开心", 0, 0, "demo@tavelo.test"}, G::Friend},
      {{10002, "张伟", 1, "1988-11-02", 0, "在路上", 0, 0, "zhangwei@tavelo.test"}, G::Friend},
      {{10003, "王芳", 2, "1992-05-21", 0, "喜欢拍照", 0, 0, "wangfang@tavelo.test"}, G::Friend},
      {{10004, "李娜", 2, "1991-08-15", 0, "", 0, 0, "lina@tavelo.test"}, G::Friend},
      {{10005, "刘洋", 1, "1989-01-30", 0, "周末去爬山", 0, 0, "liuyang@tavelo.test"}, G::Friend},
      {{10006, "陈静", 2, "1993-12-25", 0, "读书中", 0, 0, "chenjing@tavelo.test"}, G::Friend},
      // The second account, for what two people do together (chat, requests).
      {{10007, "周小北", 1, "1994-06-18", 0, "一起来玩", 0, 0, "peer@tavelo.test"}, G::Friend},
      // More friends, for the alphabetical list: each letter, Latin names where
      // no Chinese name starts with it (I, U, V) and a few more, digit names under "#".
      {{10020, "安然", 2, nullptr, 0, "生日快乐给自己", 1}, G::Friend},
      {{10021, "艾琳", 2, "1995-02-11"}, G::Friend},
      {{10022, "白雪", 2, "1990-07-09", 0, "下雪了"}, G::Friend},
      {{10023, "包子", 1, "1993-04-01"}, G::Friend},
      {{10024, "曹阳", 1, "1987-09-12"}, G::Friend},
      {{10025, "程晨", 2, "1996-10-30"}, G::Friend},
      {{10026, "邓超", 1, nullptr, 1}, G::Friend},
      {{10027, "杜娟", 2, "1991-03-22"}, G::Friend},
      {{10028, "鄂伟", 1, "1989-12-03"}, G::Friend},
      {{10029, "Emma", 2, "1997-01-15"}, G::Friend},
      {{10030, "方圆", 1, "1992-08-08"}, G::Friend},
      {{10031, "冯雪", 2, "1990-11-11"}, G::Friend},
      {{10032, "高远", 1, "1988-05-05"}, G::Friend},
      {{10033, "郭靖", 1, "1986-06-06", 0, "侠之大者", 1}, G::Friend},
      {{10034, "何欢", 2, nullptr, 0, "今天生日"}, G::Friend},
      {{10035, "黄蓉", 2, "1987-02-14"}, G::Friend},
      {{10036, "Ivy", 2, "1995-09-09", 0, "", 2}, G::Friend},
      {{10037, "Ian", 1, "1993-07-21"}, G::Friend},
      {{10038, "江南", 1, nullptr, 3}, G::Friend},
      {{10039, "金鑫", 1, "1994-04-04"}, G::Friend},
      {{10040, "孔明", 1, "1985-10-10"}, G::Friend},
      {{10041, "康宁", 2, "1992-12-12"}, G::Friend},
      {{10042, "林夕", 2, "1991-01-01"}, G::Friend},
      {{10043, "Leo", 1, "1990-08-23"}, G::Friend},
      {{10044, "马丁", 1, "1989-03-03"}, G::Friend},
      {{10045, "孟瑶", 2, "1996-06-16"}, G::Friend},
      {{10046, "宁静", 2, "1994-09-19"}, G::Friend},
      {{10047, "牛犇", 1, "1988-01-08"}, G::Friend},
      {{10048, "欧阳雪", 2, "1993-11-29"}, G::Friend},
      {{10049, "Olivia", 2, "1998-05-30"}, G::Friend},
      {{10050, "潘越", 1, "1990-02-02"}, G::Friend},
      {{10051, "彭湃", 1, nullptr, 6}, G::Friend},
      {{10052, "秦川", 1, "1987-07-07"}, G::Friend},
      {{10053, "钱多多", 2, "1995-03-15"}, G::Friend},
      {{10054, "任我行", 1, "1984-04-24"}, G::Friend},
      {{10055, "阮玲", 2, "1991-06-26"}, G::Friend},
      {{10056, "孙悟", 1, "1993-08-18"}, G::Friend},
      {{10057, "宋雨", 2, "1992-09-29"}, G::Friend},
      {{10058, "唐糖", 2, "1997-12-01"}, G::Friend},
      {{10059, "田甜", 2, "1996-02-20"}, G::Friend},
      {{10060, "Uma", 2, "1994-10-14"}, G::Friend},
      {{10061, "Ursula", 2, "1989-04-17"}, G::Friend},
      {{10062, "Victor", 1, "1988-12-24"}, G::Friend},
      {{10063, "Vivian", 2, "1995-07-04"}, G::Friend},
      {{10064, "吴桐", 1, "1990-10-01"}, G::Friend},
      {{10065, "许嵩", 1, "1986-05-14"}, G::Friend},
      {{10066, "谢娜", 2, "1991-05-06"}, G::Friend},
      {{10067, "杨柳", 2, "1993-03-12"}, G::Friend},
      {{10068, "叶子", 2, "1998-11-18"}, G::Friend},
      {{10069, "赵敏", 2, "1992-01-20"}, G::Friend},
      {{10070, "Zoe", 2, "1999-08-02"}, G::Friend},
      {{10071, "K歌之王", 1, "1990-06-30"}, G::Friend},
      {{10072, "2046", 1, "1991-09-01"}, G::Friend},
      {{10073, "007特工", 1, "1985-12-31"}, G::Friend},
      {{10074, "520", 2, "1996-05-20"}, G::Friend},
      // Birthdays this week: with the ones above, more than the friend list's strip
      // shows folded.
      {{10075, "贝贝", 2, nullptr, 2}, G::Friend},
      {{10076, "丁香", 2, nullptr, 4}, G::Friend},
      {{10077, "范冰", 2, nullptr, 5}, G::Friend},
      {{10078, "韩梅梅", 2, nullptr, 1}, G::Friend},
      {{10079, "路明", 1, nullptr, 2}, G::Friend},
      {{10080, "Nina", 2, nullptr, 3}, G::Friend},
      // People the demo user does not know (the feed names them); each knows some of its friends.
      {{10011, "赵磊", 1, "1990-04-12"}, G::Stranger},
      {{10012, "孙丽", 2, "1992-07-30"}, G::Stranger},
      {{10013, "周杰", 1, "1989-01-18"}, G::Stranger},
      {{10014, "吴敏", 2, "1994-03-08"}, G::Stranger},
      {{10015, "郑强", 1, "1987-10-21"}, G::Stranger},
      {{10016, "钱芳", 2, "1995-12-09"}, G::Stranger},
      // Public accounts: followed as a fan, not befriended.
      {{20001, "桔瓦官方", 1, "2008-08-08", 0, "桔瓦网官方账号", 0, 1}, G::PublicAccount},
      {{20002, "桔瓦摄影", 1, "2010-05-01", 0, "每天一张好照片", 0, 1}, G::PublicAccount},
      {{20003, "桔瓦小组", 1, "2011-11-11", 0, "好小组推荐", 0, 1}, G::PublicAccount},
  };
  return kPeople;
}

// Friends of friends: each stranger knows a few of the demo user's friends.
const std::pair<std::int64_t, std::int64_t> kStrangerFriends[] = {
    {10011, 10002}, {10011, 10003}, {10011, 10007}, {10012, 10002}, {10012, 10005}, {10013, 10003},
    {10013, 10004}, {10013, 10006}, {10014, 10007}, {10015, 10002}, {10015, 10004}, {10016, 10005},
};
// The demo user follows two of the public accounts.
const std::int64_t kFollowed[] = {20001, 20002};

// The gift shop: forty gifts, the popular ones first.
const std::vector<DemoGift>& giftTable() {
  // The last gid, 5000000040, does not fit in 32 bits, so gift ids have to stay 64-bit wherever
  // they are carried. The order of the rows is the order gifts() hands out.
  static const std::vector<DemoGift> kGifts = {
      {3001, "生日蛋糕", "祝你生日快乐，天天开心！"},
      {3002, "玫瑰", "送你一朵玫瑰，愿你美丽如花。"},
      {3003, "巧克力", "甜甜的巧克力，甜甜的你。"},
      {3004, "咖啡", "来杯咖啡，提提神！"},
      {3005, "啤酒", "干杯，朋友！"},
      {3006, "红酒", "举杯同庆，友谊长存。"},
      {3007, "香水", "愿你每天都香香的。"},
      {3008, "抱抱熊", "给你一个大大的拥抱！"},
      {3009, "气球", "愿快乐像气球一样飞起来。"},
      {3010, "烟花", "为你放一场烟花。"},
      {3011, "月饼", "花好月圆，阖家团圆。"},
      {3012, "粽子", "端午安康！"},
      {3013, "饺子", "吃饺子喽，年年有余。"},
      {3014, "汤圆", "团团圆圆，甜甜蜜蜜。"},
      {3015, "西瓜", "夏天到了，吃块西瓜解解暑。"},
      {3016, "草莓", "酸酸甜甜就是你。"},
      {3017, "苹果", "平平安安每一天。"},
      {3018, "冰淇淋", "清凉一夏！"},
      {3019, "棒棒糖", "甜到心里。"},
      {3020, "奶茶", "请你喝杯奶茶。"},
      {3021, "围巾", "天冷了，注意保暖。"},
      {3022, "手套", "暖暖的手套送给你。"},
      {3023, "帽子", "出门别忘了戴帽子。"},
      {3024, "雨伞", "下雨天，我为你撑伞。"},
      {3025, "花束", "一束鲜花，满满祝福。"},
      {3026, "向日葵", "愿你永远向着阳光。"},
      {3027, "幸运草", "送你一片幸运草，好运常在。"},
      {3028, "星星", "你是最亮的那颗星。"},
      {3029, "月亮", "今晚的月亮送给你。"},
      {3030, "爱心", "满满的爱心送给你。"},
      {3031, "礼花", "恭喜恭喜！"},
      {3032, "圣诞树", "圣诞快乐！"},
      {3033, "雪人", "一起堆雪人吧。"},
      {3034, "红包", "恭喜发财，红包拿来！"},
      {3035, "福字", "福气满满。"},
      {3036, "灯笼", "红红火火过大年。"},
      {3037, "风筝", "愿你的梦想飞得更高。"},
      {3038, "小狗", "汪汪，想你了。"},
      {3039, "小猫", "喵，记得想我。"},
      {5000000040, "钻戒", "一颗真心送给你。"},
  };
  return kGifts;
}

}  // namespace

const std::vector<DemoGift>& DemoWorld::gifts() { return giftTable(); }

const std::vector<DemoPlace>& DemoWorld::places() {
  // The first two numbers are metres north and east of the demo position, negative for south and
  // west: 人民大会堂 with 100 and -380 lies a little north and well to the west. positionOf turns them
  // into coordinates, so moving the demo position moves every place with it. The poiid is the key
  // for place() and must not repeat, as the first match is returned.
  static const std::vector<DemoPlace> kPlaces = {
      {"B000A83M61", "天安门广场", "东长安街", 60, 0, 40},
      {"B000A7BD6C", "人民英雄纪念碑", "天安门广场中央", 180, 20, 6},
      {"B000A60DA1", "国家博物馆", "东长安街16号", 120, 420, 9},
      {"B000A8UIN8", "人民大会堂", "西长安街", 100, -380, 5},
      {"B000A81CB2", "毛主席纪念堂", "天安门广场南侧", -250, 10, 0},
      {"B000A9KC23", "北京市", "北京市", 0, 0, 0, "city"},
      {"B000A80ZU6", "故宫博物院", "景山前街4号", 900, 0, 12},
      {"B0FFF5BER7", "劳动人民文化宫", "天安门东侧", 650, 300, 3},
      {"B000A7O1CU", "中山公园", "西长安街", 640, -310, 4},
      {"B000A833V8", "前门大街", "前门大街", -800, 30, 8},
      {"B000A816R6", "正阳门", "前门大街北端", -560, 0, 2},
      {"B000A8WSBH", "北京坊", "西河沿街", -700, -500, 2},
      {"B0FFHGXPQD", "大栅栏", "大栅栏街", -900, -400, 7},
      {"B000A80WF7", "国家大剧院", "西长安街2号", 120, -900, 1},
      {"B000A84GDN", "王府井百货", "王府井大街255号", 450, 1500, 0},
      {"B000A8VQ4M", "东方新天地", "东长安街1号", 200, 1300, 0},
      {"B000A7JY0U", "南池子大街", "南池子大街", 500, 700, 0},
      {"B000A80BQ5", "北京饭店", "东长安街33号", 150, 1100, 0},
      {"B000A82T0R", "天安门东地铁站", "东长安街", 20, 350, 0},
      {"B000A8350D", "天安门西地铁站", "西长安街", 20, -350, 0},
      {"B000A83N5Y", "北京市公安局", "前门东大街9号", -300, 900, 0},
      {"B000A81AV7", "中国国家话剧院", "东棉花胡同", 2400, 1600, 0},
      {"B000A7ZNA2", "北海公园", "文津街1号", 1900, -800, 0},
      {"B000A7ZTEF", "景山公园", "景山西街44号", 1500, 0, 0},
      {"B000A81R5B", "南锣鼓巷", "南锣鼓巷", 2900, 1300, 0},
      {"B000A80S5P", "老舍茶馆", "前门西大街正阳市场3号", -700, -200, 0},
      {"B000A7ZP9C", "全聚德前门店", "前门大街30号", -1000, 60, 0},
      {"B000STREE1", "长安街", "东城区", 0, 500, 0, "street"},
      {"B000STREE2", "南长街", "西城区", 500, -250, 0, "street"},
      {"B000STREE3", "北池子大街", "东城区", 900, 450, 0, "street"},
  };
  return kPlaces;
}

// An unknown poiid gives null, so callers have to check. The argument is a std::string, which
// makes == compare the text and not the pointers.
const DemoPlace* DemoWorld::place(const std::string& poiid) {
  for (const auto& p : places())
    if (poiid == p.poiid) return &p;
  return nullptr;
}

std::pair<double, double> DemoWorld::positionOf(const DemoPlace& place) {
  constexpr double kMetresPerDegree = 111319.49;
  constexpr double kPi = 3.14159265358979323846;
  // Latitude needs no correction, as a degree north is about the same length everywhere: 900
  // metres for 故宫博物院 comes to roughly 0.0081 degrees.
  double lat = kDemoLatitude + place.north / kMetresPerDegree;
  // A degree of longitude shrinks with the cosine of the latitude, so the same metres make more
  // degrees than they do northwards. The cosine wants radians, hence kPi / 180. The demo latitude
  // stands in for the place's own, which is close enough over the few kilometres the table covers.
  double lon = kDemoLongitude + place.east / (kMetresPerDegree * std::cos(kDemoLatitude * kPi / 180));
  return {lat, lon};
}

const std::vector<DemoStranger>& DemoWorld::nearbyStrangers() {
  static const std::vector<DemoStranger> kStrangers = [] {
    const char* family[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "周", "吴", "徐", "孙", "马"};
    const char* given[] = {"小雨", "晓峰", "思远", "佳怡", "子轩", "梦琪", "浩然", "欣怡", "宇航", "诗涵"};
    const char* states[] = {"今天天气真好(#微笑)",
                            "在天安门看升旗",
                            "",
                            "周末出来走走,有人一起吗?",
                            "刚到北京,求推荐好吃的(#色)",
                            "这里的人好多啊,一眼望不到头,还是早点回去吧"};
    std::vector<DemoStranger> out;
    // Everything is derived from i, so the list is the same on each run, with the nearest first.
    // For i = 1 this makes uid 30002, 李欣怡, gender 1, online 0, 80 metres and 20 minutes. The last,
    // i = 59, is at 2400 metres and 1006 minutes.
    for (int i = 0; i < 60; ++i) {
      DemoStranger s;
      s.uid = 30001 + i;
      // The step of 7 shares no factor with 10, so the given names run through all ten before
      // repeating. Together with the twelve family names the pairs repeat only after 60, the least
      // common multiple, so the 60 names all differ. Raising the loop count would bring
      // duplicates.
      s.name = std::string(family[i % 12]) + given[(i * 7) % 10];
      s.gender = i % 3 == 1 ? 1 : 0;
      s.online = i % 5 == 0 ? 2 : i % 5 == 2 ? 1 : 0;
      s.distance = 40 * (i + 1);
      s.minutesAgo = 3 + i * 17;
      s.state = states[i % 6];
      out.push_back(std::move(s));
    }
    return out;
  }();
  return kStrangers;
}

// Null for a gid that is not in the shop; otherwise a pointer into the static table, which the
// caller must not free.
const DemoGift* DemoWorld::gift(std::int64_t gid) {
  for (const auto& g : giftTable())
    if (g.gid == gid) return &g;
  return nullptr;
}

const std::vector<DemoWorld::Member>& DemoWorld::people() { return table(); }

// Finds only people of the table. The generated nearby strangers, from uid 30001 up, are not in it
// and give null, as do the accounts seed adds by itself.
const DemoPerson* DemoWorld::person(std::int64_t uid) {
  for (const auto& m : table())
    if (m.person.uid == uid) return &m.person;
  return nullptr;
}

// The demo user is in the Friend group too and is left out here, or friendships would link the
// account to itself. Sorting makes the result ascending by uid, however the table is arranged.
std::vector<std::int64_t> DemoWorld::friendsOfDemo() {
  std::vector<std::int64_t> out;
  for (const auto& m : table())
    if (m.group == Group::Friend && m.person.uid != kDemoUid) out.push_back(m.person.uid);
  std::sort(out.begin(), out.end());
  return out;
}

// Only the followed accounts are listed: 20003 is a public account in the table but gets no link
// to the demo user.
std::vector<std::int64_t> DemoWorld::publicAccountsOfDemo() {
  return std::vector<std::int64_t>(std::begin(kFollowed), std::end(kFollowed));
}

// The demo user comes first in the pairs with friends and followed accounts, the stranger first in
// the rest. Followed accounts go into the same list as friends, so nothing in a pair tells the two
// apart; that difference lies in the user's type.
std::vector<std::pair<std::int64_t, std::int64_t>> DemoWorld::friendships() {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  for (std::int64_t uid : friendsOfDemo()) out.emplace_back(kDemoUid, uid);
  for (std::int64_t uid : kFollowed) out.emplace_back(kDemoUid, uid);
  for (const auto& pair : kStrangerFriends) out.push_back(pair);
  return out;
}

// A fixed birthday is returned unchanged. Otherwise the date is today in local time plus
// birthdayInDays: on 30 December a count of 3 makes day 33, which mktime turns into 2 January, and
// the result is "1992-01-02".
std::string DemoWorld::birthdayOn(const DemoPerson& person, double nowSeconds) {
  if (person.birthday) return person.birthday;
  std::time_t now = static_cast<std::time_t>(nowSeconds);
  std::tm day{};
  localtime_r(&now, &day);
  // Noon of the day, moved by whole days; mktime carries into months and years.
  day.tm_hour = 12;
  day.tm_min = day.tm_sec = 0;
  day.tm_mday += person.birthdayInDays;
  // The flag left by localtime_r belongs to today. With -1 mktime works out daylight saving for
  // the new date itself.
  day.tm_isdst = -1;
  std::mktime(&day);
  char text[32];
  // The zero padding matters: daysToBirthday accepts only text of exactly ten characters. The year
  // that mktime reached is dropped for kRelativeBirthYear.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", kRelativeBirthYear, day.tm_mon + 1, day.tm_mday);
  return text;
}

// People without an account of their own get one built from the uid, such as user10020 for 安然, so
// it is as unique as the uid. seed still tells them apart by the null account field, not by this
// text.
std::string DemoWorld::accountOf(const DemoPerson& person) {
  return person.account ? person.account : "user" + std::to_string(person.uid) + "@tavelo.test";
}

const std::vector<DemoChatLine>& DemoWorld::chatLines() {
  static const std::vector<DemoChatLine> kLines = {
      {kPeerUid, kDemoUid, "周末有空吗？", 60 * 26},
      {kDemoUid, kPeerUid, "有空，去哪儿玩？", 60 * 26 - 2},
      {kPeerUid, kDemoUid, "去香山看红叶吧(#微笑)", 60 * 3},
      {kDemoUid, kPeerUid, "好呀，几点出发？", 60 * 3 - 1},
      {kPeerUid, kDemoUid, "早上八点，地铁站见", 12},
  };
  return kLines;
}

const std::vector<DemoChatGroup>& DemoWorld::chatGroups() {
  // Each line is written by one of the three uids listed before the lines; a new writer should be
  // added to that list as well.
  static const std::vector<DemoChatGroup> kGroups = {
      {"9001T",
       "9001",
       "周末爬山小分队",
       {kDemoUid, kPeerUid, 10002},
       {{10002, 0, "这周六谁去爬山？", 90},
        {kPeerUid, 0, "我去！", 88},
        {kDemoUid, 0, "算我一个", 30},
        {kPeerUid, 0, "周六早上七点，山脚下集合", 12},
        {10002, 0, "好，我带些水和零食", 9}}},
  };
  return kGroups;
}

const std::vector<DemoThread>& DemoWorld::threads() {
  // In both threads the lines come only from the two uids named in the head, the other person
  // first and the demo user second.
  static const std::vector<DemoThread> kThreads = {
      {"msg",
       "7001",
       10002,
       kDemoUid,
       {{10002, 0, "上次借你的书看完了吗？", 50},
        {kDemoUid, 0, "看完了，写得真好", 49},
        {10002, 0, "那我再推荐你一本好书", 46},
        {kDemoUid, 0, "好呀，周末还你", 5},
        {10002, 0, "不急不急", 4}}},
      {"leave",
       "8001",
       10004,
       kDemoUid,
       {{10004, 0, "来踩踩你的主页～", 60 * 30}, {kDemoUid, 0, "欢迎常来", 60 * 20}}},
  };
  return kThreads;
}

std::string DemoWorld::avatarOf(std::int64_t uid) { return avatarUrl(FeedWorld::kHost, uid); }

// ComposeRoutes builds the same path for the flogo of a feed item, so a change here has to be made
// there too, or the user row and the feed would show different pictures.
std::string DemoWorld::avatarUrl(const std::string& host, std::int64_t uid) {
  return host + "/pic/s/f/zozododo3/avatar/" + std::to_string(uid) + ".png";
}

// Gives 0 on the day itself; on 30 December "1992-01-02" gives 3. The year is read but plays no
// part. Text of another length or form, or a month or day out of range, gives nullopt, and so does
// a date like 30 February, which passes the range check but matches no day in the loop.
std::optional<int> DemoWorld::daysToBirthday(const std::string& birthday, double nowSeconds) {
  int year = 0, month = 0, day = 0;
  if (birthday.size() != 10 || std::sscanf(birthday.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3 ||
      month < 1 || month > 12 || day < 1 || day > 31)
    return std::nullopt;
  std::time_t now = static_cast<std::time_t>(nowSeconds);
  std::tm today{};
  localtime_r(&now, &today);
  // Calendar arithmetic rather than mktime, which resets the time zone on every call
  // and so races with the server's other threads.
  namespace chrono = std::chrono;
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. Only the local date
  // goes in, so the time of day cannot shift the count.
  const chrono::sys_days start{chrono::year(today.tm_year + 1900) / (today.tm_mon + 1) / today.tm_mday};
  // Up to 366 because of 29 February: from 28 February 2023 the next one is 366 days away. Other
  // dates turn up within 365. When no 29 February falls in this span, the loop ends without a
  // match.
  for (int ahead = 0; ahead <= 366; ++ahead) {
    const chrono::year_month_day d{start + chrono::days(ahead)};
    if (unsigned(d.month()) == unsigned(month) && unsigned(d.day()) == unsigned(day)) return ahead;
  }
  return std::nullopt;
}

// Users come first, since friendships and the later seeds build on them; ComposeRoutes::seed, for
// one, does nothing without the demo user. In each step the call stands to the left of && ok, so a
// failure does not stop the steps after it, yet the result is false if one of them failed.
bool DemoWorld::seed(SandboxDatabase& db, double nowSeconds) {
  bool ok = true;
  std::vector<UserRow> withoutSignIn;
  for (const auto& [p, group] : table()) {
    UserRow u;
    u.uid = p.uid;
    u.account = accountOf(p);
    u.name = p.name;
    u.state = p.state;
    u.birthday = birthdayOn(p, nowSeconds);
    u.sex = p.sex;
    u.online = p.online;
    u.type = p.type;
    u.logo90 = u.logo120 = avatarOf(p.uid);
    if (!p.account) {
      // Collected and added in one call after the loop, with no password. Those with an account go
      // through addUser one at a time, and only when the uid is not there yet; their birthdays are
      // all fixed dates, so an existing row holds no relative date that could go stale.
      withoutSignIn.push_back(std::move(u));
    } else if (!db.userById(p.uid)) {
      ok = db.addUser(u, kPassword).has_value() && ok;
    }
  }
  ok = db.addPeople(withoutSignIn) && ok;
  ok = db.addFriendships(friendships()) && ok;
  // This account has a fixed uid and is looked up by it. Its name is left unset and semi is true,
  // which sets it apart from the complete accounts.
  if (!db.userById(kHalfMadeUid)) {
    UserRow semi;
    semi.uid = kHalfMadeUid;
    semi.account = kHalfMadeAccount;
    semi.semi = true;
    ok = db.addUser(semi, kPassword).has_value() && ok;
  }
  // No uid is set for this one, so the account text is the only key by which a second run can find
  // it and not add it again.
  if (!db.userByAccount(kGuardedAccount)) {
    UserRow guarded;
    guarded.account = kGuardedAccount;
    guarded.name = "守门人";
    ok = db.addUser(guarded, kPassword).has_value() && ok;
  }
  ok = FeedWorld::seed(db, nowSeconds) && ok;
  ok = ComposeRoutes::seed(db) && ok;
  ok = PhotoRoutes::seed(db) && ok;
  ok = ProfileRoutes::seed(db, nowSeconds) && ok;
  ok = SquareRoutes::seed(db) && ok;
  ok = FindFriendRoutes::seed(db) && ok;
  ok = GroupRoutes::seed(db) && ok;
  // One splash advertisement, a topic page of the sandbox's web site.
  if (db.splashItems().empty())
    ok = db.setSplashItems({{std::string(FeedWorld::kHost) + "/pic/splash/photo/spring_640x1136.png",
                             std::string(FeedWorld::kHost) + "/web/topic/spring", "wap"}}) &&
         ok;
  return ok;
}

}  // namespace sandbox
