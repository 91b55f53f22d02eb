#include "sandbox/FeedWorld.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

#include "platform/base/Json.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/GroupRoutes.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

constexpr std::int64_t kDemo = 10001;

struct Person {
  std::int64_t uid;
  const char* name;
};
Person known(std::int64_t uid) { return {uid, DemoWorld::person(uid)->name}; }
// The feed's authors and the people its items name, from the demo world.
const Person kFriends[] = {known(10002), known(10003), known(10004), known(10005), known(10006)};
const Person kStrangers[] = {known(10011), known(10012), known(10013),
                             known(10014), known(10015), known(10016)};

std::string host(const std::string& path) { return std::string(FeedWorld::kHost) + path; }
std::string avatar(std::int64_t uid) {
  return host("/pic/s/f/zozododo3/avatar/" + std::to_string(uid) + ".png");
}
std::string picture(const std::string& name, int w, int h) {
  return host("/pic/s/f/zozododo3/photo/" + name + "_" + std::to_string(w) + "x" + std::to_string(h) +
              ".png");
}

// Segments of server rich text.
Value text(const std::string& t) { return Dictionary::make({{"t", 1}, {"c", t}}); }
Value user(const Person& p, int type = 0) {
  return Dictionary::make({{"t", 2},
                           {"c", Dictionary::make({{"uid", static_cast<long long>(p.uid)},
                                                   {"name", p.name},
                                                   {"logo", avatar(p.uid)},
                                                   {"type", type}})}});
}
Value face(const std::string& name) { return Dictionary::make({{"t", 6}, {"c", "(#" + name + ")"}}); }
Value topic(const std::string& title) { return Dictionary::make({{"t", 8}, {"c", title}}); }
Value link(const std::string& title, const std::string& url) {
  return Dictionary::make({{"t", 3}, {"c", Dictionary::make({{"title", title}, {"link", url}})}});
}
Value segments(std::initializer_list<Value> items) { return Array::make(items); }

Value pictureObject(const std::string& name, int w, int h, Value title = {}) {
  auto p = Dictionary::make({{"pid", std::to_string(900000 + std::hash<std::string>()(name) % 99999)},
                             {"thumbnail", picture(name, std::min(w, 480), h * std::min(w, 480) / w)},
                             {"large", picture(name, w, h)},
                             {"width", w},
                             {"height", h}});
  if (title) p->set("title", title);
  return p;
}

// Where a picture stands: its album and its place there (from 1).
void inAlbum(const Value& picture, std::int64_t albumid, const std::string& title, int pos, int picnum) {
  const auto& p = picture.dictionaryValue();
  p->set("albumid", std::to_string(albumid));
  p->set("albumtitle", title);
  p->set("pos", pos);
  p->set("picnum", picnum);
}

Value comment(const Person& p, const std::string& abscont, const std::string& stime) {
  return Dictionary::make({{"fuid", static_cast<long long>(p.uid)},
                           {"fname", p.name},
                           {"flogo", avatar(p.uid)},
                           {"fstar", 0},
                           {"abscont", abscont},
                           {"stime", stime}});
}

// The common head of every item; counters now as numbers, now as text, as the server sends them.
base::DictionaryRef head(int index, const Person& author, int ntype, const std::string& ntypename) {
  auto item =
      Dictionary::make({{"ntype", ntype},
                        {"ntypename", ntypename},
                        {"fuid", static_cast<long long>(author.uid)},
                        {"fname", author.name},
                        {"flogo", avatar(author.uid)},
                        {"fstar", 0},
                        {"privacy", 0},
                        {"source", index % 3 == 0 ? "iPhone客户端" : (index % 3 == 1 ? "网页" : "")}});
  return item;
}

void counters(const base::DictionaryRef& item, int index, int cnum, int tnum, int upnum) {
  if (index % 2) {
    item->set("cnum", std::to_string(cnum));
    item->set("tnum", std::to_string(tnum));
    item->set("upnum", std::to_string(upnum));
  } else {
    item->set("cnum", cnum);
    item->set("tnum", tnum);
    item->set("upnum", upnum);
  }
  item->set("zan", index % 4 == 1 ? 1 : 0);
}

void comments(const base::DictionaryRef& item, int index, int cnum) {
  auto list = Array::make();
  static const char* words[] = {"太美了(#鼓掌)", "@王芳 一起去吧", "羡慕(#可爱)", "哈哈哈", "周末约起来"};
  for (int i = 0; i < std::min(cnum, 2); ++i)
    list->push(
        comment(kFriends[(index + i + 1) % 5], words[(index + i) % 5], std::to_string(i + 2) + "分钟前"));
  item->set("comments", list);
}

using Maker = std::function<base::DictionaryRef(int index, const Person& author)>;
// Kinds per round, and where the second photo item of a round stands.
constexpr int kKindCount = 17;
constexpr int kSecondPhotos = 10;

base::DictionaryRef record(int index, const Person& a) {
  auto item = head(index, a, 1018, "record");
  item->set("rid", std::to_string(500000 + index));
  static const char* lines[] = {"今天天气真好，出去走走", "新学了一道菜，味道还不错",
                                "加班到现在，终于下班了", "周末去爬山，累并快乐着",
                                "刚看完一部好电影，推荐给大家"};
  auto intro = Array::make({text(lines[index % 5]), face(index % 2 ? "微笑" : "开心")});
  if (index % 3 == 0) {
    intro->push(text(" 和 "));
    intro->push(user(kFriends[(index + 2) % 5]));
    intro->push(text(" 一起 "));
    intro->push(topic("#周末去哪儿#"));
  }
  if (index % 7 == 2) intro->push(link("旅行攻略", "http://www.tavelo.test/guide"));
  item->set("intro", intro);
  auto images = Array::make();
  if (index % 4 == 1 || index % 4 == 2) images->push(pictureObject("r" + std::to_string(index), 640, 480));
  item->set("images", images);
  auto video = Array::make();
  if (index % 4 == 2 || index % 9 == 3)
    video->push(Dictionary::make(
        {{"thumb", host("/pic/s/f/zozododo3/video/v" + std::to_string(index) + "_320x240.png")},
         {"url", "http://video.tavelo.test/v/" + std::to_string(index)},
         {"title", "我的小视频"},
         {"type", 1}}));
  item->set("video", video);
  if (index % 5 == 0) item->set("location", "杭州市西湖区");
  if (index % 6 == 3) {
    const Person& src = kFriends[(index + 3) % 5];
    item->set(
        "sub_info",
        Dictionary::make({{"rid", std::to_string(400000 + index)},
                          {"intro", segments({user(src), text("：春天来了，花都开了"), face("玫瑰")})},
                          {"images", Array::make({pictureObject("s" + std::to_string(index), 600, 600)})}}));
  }
  int cnum = index % 5;
  counters(item, index, cnum, index % 3, index % 11);
  comments(item, index, cnum);
  return item;
}

base::DictionaryRef voice(int index, const Person& a) {
  auto item = head(index, a, 1018, "audio");
  item->set("rid", std::to_string(510000 + index));
  auto clip = Dictionary::make(
      {{"link", host("/voice/" + std::to_string(index) + ".amr")}, {"aulen", 5 + index % 40}});
  if (index % 2) {
    item->set("intro",
              segments({text("给大家唱首歌"), face("得意"), Dictionary::make({{"t", 5}, {"c", clip}})}));
  } else {
    item->set("intro", segments({text("早上好，听听今天的天气预报")}));
    item->set("audio", clip);
  }
  item->set("images", Array::make());
  counters(item, index, index % 3, 0, 2);
  comments(item, index, index % 3);
  return item;
}

base::DictionaryRef photos(int index, const Person& a) {
  auto item = head(index, a, 1, "");
  // One, two or many pictures in turn.
  int occurrence = index / kKindCount * 2 + (index % kKindCount == kSecondPhotos ? 1 : 0);
  static const int counts[] = {1, 2, 4};
  int n = counts[occurrence % 3];
  item->set("id", std::to_string(600000 + index));
  item->set("intro", "上传了" + std::to_string(n) + "张照片到《旅行》");
  auto list = Array::make();
  for (int i = 0; i < n; ++i) {
    auto p = pictureObject("p" + std::to_string(index) + "_" + std::to_string(i), i % 2 ? 480 : 800, 600,
                           i == 0 ? segments({text("湖边的日落"), face("太阳")}) : segments({}));
    inAlbum(p, 7100 + index, "旅行", i + 1, n);
    list->push(p);
  }
  item->set("imglist", list);
  counters(item, index, index % 4, 1, 6);
  comments(item, index, index % 4);
  return item;
}

base::DictionaryRef forwardedPhotos(int index, const Person& a) {
  bool album = index % 2 == 0;
  auto item = head(index, a, 1242, album ? "6" : "1");
  item->set("id", std::to_string(610000 + index));
  const Person& src = kFriends[(index + 1) % 5];
  item->set("intro", segments({text(album ? "这个专辑太赞了" : "转发一张好照片"), face("强")}));
  item->set("sub_title", segments({user(src), text(album ? "：《家乡的秋天》" : "：雨后的街道")}));
  auto list = Array::make();
  for (int i = 0; i < (album ? 3 : 1); ++i) {
    auto p = pictureObject("f" + std::to_string(index) + "_" + std::to_string(i), 720, 540);
    inAlbum(p, 7000 + index, album ? "家乡的秋天" : "街景", i + 1, album ? 3 : 1);
    list->push(p);
  }
  item->set("imglist", list);
  counters(item, index, 1, 2, 3);
  comments(item, index, 1);
  return item;
}

base::DictionaryRef diary(int index, const Person& a) {
  auto item = head(index, a, 2, "");
  item->set("id", std::to_string(620000 + index));
  item->set("title", index % 2 ? "写给三十岁的自己" : "一次难忘的旅行");
  item->set("intro",
            "时间过得真快(#思考)，回头看看这些年走过的路，有欢笑也有泪水。感谢一路陪伴的朋友们(#爱心)");
  counters(item, index, 2, 0, 4);
  comments(item, index, 2);
  return item;
}

base::DictionaryRef checkIn(int index, const Person& a) {
  auto item = head(index, a, 1192, "");
  item->set("id", std::to_string(630000 + index));
  // The place's map, which the check-in's detail page shows.
  item->set(
      "title",
      Dictionary::make({{"poiname", index % 2 ? "西湖断桥" : "南京路步行街"},
                        {"url", host("/pic/s/f/zozododo3/map/m" + std::to_string(index) + "_486x184.png")}}));
  item->set("intro", segments({text("到此一游"), face("胜利")}));
  if (index % 2) {
    item->set("imglist", Array::make({pictureObject("c" + std::to_string(index), 600, 450)}));
  } else {
    item->set("imglist", Array::make());
    item->set("thumbnail", host("/pic/s/f/zozododo3/map/m" + std::to_string(index) + "_486x184.png"));
  }
  counters(item, index, 0, 0, 1);
  comments(item, index, 0);
  return item;
}

base::DictionaryRef gift(int index, const Person& a) {
  auto item = head(index, a, 1002, "");
  auto receivers = Array::make();
  int n = index % 2 ? 3 : 1;
  for (int i = 0; i < n; ++i) {
    Person r = i == 0 && index % 2 == 0 ? known(kDemo) : kFriends[(index + i + 1) % 5];
    receivers->push(Dictionary::make({{"fuid", static_cast<long long>(r.uid)},
                                      {"fname", r.name},
                                      {"flogo", avatar(r.uid)},
                                      {"fstar", 0}}));
  }
  item->set("recvusers", receivers);
  item->set("intro", segments({text("送出了礼物，祝你天天开心"), face("礼物")}));
  auto gifts = Array::make();
  for (int i = 0; i < (index % 2 ? 4 : 1); ++i) {
    std::string g = "/pic/s/f/zozododo3/gift/g" + std::to_string(index) + "_" + std::to_string(i);
    gifts->push(
        Dictionary::make({{"gicon", Dictionary::make({{"icon140", i == 1 ? "" : host(g + "_70x70.png")},
                                                      {"icon300", host(g + "_150x150.png")},
                                                      {"gif", ""}})}}));
  }
  item->set("sub_giftlist", gifts);
  return item;
}

base::DictionaryRef groupTopic(int index, const Person& a) {
  auto item = head(index, a, 88, "topicnews");
  // Topics of the group world, so that the topic page opens them.
  item->set("glist", Array::make({Dictionary::make({{"gid", std::to_string(GroupRoutes::kAdminGid)},
                                                    {"name", "猫咪小组"},
                                                    {"icon", host("/pic/s/f/zozododo3/group/" +
                                                                  std::to_string(index % 3) + ".png")}})}));
  item->set("topic_id", std::to_string(GroupRoutes::kFirstTopicId + 4 + index % 6));
  item->set("intro", segments({text("大家推荐一下周末好去处"), face("疑问"), topic("#周末去哪儿#")}));
  item->set("imglist", index % 2 ? picture("t" + std::to_string(index), 640, 480) : "");
  int cnum = 1 + index % 3;
  counters(item, index, cnum, 0, 0);
  item->set("zan", index % 2);
  auto list = Array::make();
  for (int i = 0; i < std::min(cnum, 2); ++i) {
    const Person& c = kFriends[(index + i) % 5];
    list->push(Dictionary::make(
        {{"user",
          Dictionary::make(
              {{"uid", std::to_string(c.uid)}, {"name", c.name}, {"logo", avatar(c.uid)}, {"star", 0}})},
         {"content", segments({text("西溪湿地不错"), face("强")})},
         {"stime", "10分钟前"}}));
  }
  item->set("comments", list);
  return item;
}

base::DictionaryRef joinedGroups(int index, const Person& a) {
  auto item = head(index, a, 88, "addgroup");
  auto groups = Array::make();
  int n = index % 2 ? 7 : 2;
  static const char* names[] = {"摄影爱好者", "杭州吃货团", "跑步俱乐部", "读书会",
                                "旅行者",     "电影迷",     "音乐人"};
  for (int i = 0; i < n; ++i)
    groups->push(
        // Groups of the group world (GroupRoutes), so that the list can join them.
        Dictionary::make({{"gid", 110 + i},
                          {"name", names[i]},
                          {"logo", host("/pic/s/f/zozododo3/group/" + std::to_string(i) + ".png")},
                          {"icon", host("/pic/s/f/zozododo3/group/" + std::to_string(i) + ".png")}}));
  item->set("glist", groups);
  item->set("intro", segments({text("加入了" + std::to_string(n) + "个小组")}));
  return item;
}

Value person(const Person& p, bool page) {
  auto d = Dictionary::make(
      {{"uid", static_cast<long long>(p.uid)}, {"real_name", p.name}, {"logo", avatar(p.uid)}});
  if (page) {
    d->set("type", 1);
    d->set("state", "每天分享好看的照片(#微笑)");
  }
  return d;
}

base::DictionaryRef addFriend(int index, const Person& a) {
  auto item = head(index, a, 0, "addfriend");
  auto list = Array::make();
  int friends = index % 2 ? 1 : 6, pages = index % 3 == 0 ? 1 : 0;
  for (int i = 0; i < friends; ++i) list->push(person(kStrangers[(index + i) % 6], false));
  for (int i = 0; i < pages; ++i) list->push(person({10020, "旅行摄影"}, true));
  item->set("intro", list);
  item->set("cuser_num", friends);
  item->set("star_num", pages);
  return item;
}

base::DictionaryRef recommend(int index, const Person& a) {
  auto item = head(index, a, 0, "recommandfriend");
  item->set("title", "可能认识的人");
  auto list = Array::make();
  for (int i = 0; i < (index % 2 ? 6 : 1); ++i) {
    const Person& p = kStrangers[i % 6];
    list->push(Dictionary::make({{"fuid", static_cast<long long>(p.uid)},
                                 {"fname", p.name},
                                 {"flogo50", avatar(p.uid)},
                                 {"star", 0}}));
  }
  item->set("rec_userlist", list);
  return item;
}

base::DictionaryRef birthday(int index, const Person& a) {
  auto item = head(index, a, 0, "birthdaynotice");
  item->set("title", "生日提醒");
  auto list = Array::make();
  for (int i = 0; i < (index % 2 ? 5 : 1); ++i) {
    const Person& p = kFriends[(index + i) % 5];
    list->push(Dictionary::make({{"fuid", static_cast<long long>(p.uid)},
                                 {"fname", p.name},
                                 {"flogo", avatar(p.uid)},
                                 {"ntype", 0}}));
  }
  item->set("birthlist", list);
  return item;
}

base::DictionaryRef reshares(int index, const Person& a) {
  auto item = head(index, a, 1088, "");
  auto list = Array::make();
  static const char* titles[] = {"十个让生活更美好的小习惯", "一组治愈系的照片", "今年最值得看的电影"};
  for (int i = 0; i < (index % 2 ? 3 : 1); ++i) {
    auto entry = Dictionary::make({{"title", titles[i % 3]}, {"category", i == 0 ? 20 : (i == 1 ? 30 : 40)}});
    if (i == 0) {
      entry->set("abstract", "早睡早起，每天读书半小时，记得多喝水，多陪陪家人，保持好奇心。");
      entry->set("imglist", Array::make({picture("rp" + std::to_string(index), 316, 232)}));
    }
    list->push(entry);
  }
  item->set("replist", list);
  return item;
}

base::DictionaryRef avatarChange(int index, const Person& a) {
  auto item = head(index, a, 0, "updatelogo");
  item->set("imglist", Dictionary::make({{"large", avatar(a.uid)}}));
  return item;
}

std::string timeLabel(int index) {
  if (index < 6) return std::to_string(index * 9 + 1) + "分钟前";
  if (index < 30) return std::to_string(index / 2) + "小时前";
  return std::to_string(index / 24 + 1) + "天前";
}

}  // namespace

bool FeedWorld::seed(SandboxDatabase& db) {
  if (db.feedCount(kDemo) > 0) return true;
  // Four rounds of every kind: 68 items over four pages.
  const Maker kinds[kKindCount] = {record,     photos,   diary,        record,   checkIn,     gift,
                                   groupTopic, voice,    addFriend,    record,   photos,      forwardedPhotos,
                                   recommend,  birthday, joinedGroups, reshares, avatarChange};
  std::vector<FeedItemRow> rows;
  int index = 0;
  for (int round = 0; round < 4; ++round)
    for (const Maker& make : kinds) {
      auto item = make(index, kFriends[index % 5]);
      std::int64_t ctime = kNewestSeedTime - index * 1800;
      // The time is sometimes sent as text.
      if (index % 3 == 2)
        item->set("ctime", std::to_string(ctime));
      else
        item->set("ctime", static_cast<long long>(ctime));
      item->set("stime", timeLabel(index));
      // The pictures of a photo item were taken when it was posted.
      if (const auto& pictures = item->get("imglist").arrayValue())
        for (const auto& picture : *pictures)
          if (const auto& fields = picture.dictionaryValue(); fields && fields->contains("albumid"))
            fields->set("ctime", static_cast<long long>(ctime));
      rows.push_back({0, kDemo, ctime, base::Json::write(Value(item)).value_or("{}")});
      ++index;
    }
  return db.addFeedItems(rows);
}

bool FeedWorld::seedOwnItems(SandboxDatabase& db, std::int64_t uid, int count) {
  if (!DemoWorld::person(uid) || !db.authoredPage(uid, 0, 0, 1).empty()) return true;
  const Maker kinds[] = {record, photos, diary, checkIn, record, voice, photos, reshares, avatarChange};
  std::vector<FeedItemRow> rows;
  for (int index = 0; index < count; ++index) {
    auto item = kinds[index % std::size(kinds)](index, known(uid));
    std::int64_t ctime = kNewestSeedTime - 600 - index * 3600;
    item->set("ctime", static_cast<long long>(ctime));
    item->set("stime", timeLabel(index * 2 + 1));
    // Owner 0: the item belongs to no one's home feed.
    rows.push_back({0, 0, ctime, base::Json::write(Value(item)).value_or("{}")});
  }
  return db.addFeedItems(rows);
}

bool FeedWorld::recordPosted(SandboxDatabase& db, const RecordRow& record, std::int64_t id) {
  auto author = db.userById(record.uid);
  if (!author) return false;
  std::vector<std::int64_t> owners{record.uid};
  // A record only its author may see stays out of the friends' feeds.
  if (record.privacy != 2)
    for (const auto& f : db.friendsOf(record.uid)) owners.push_back(f.uid);
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  auto item = Dictionary::make({{"ntype", 1018},
                                {"ntypename", "record"},
                                {"rid", std::to_string(id)},
                                {"fuid", static_cast<long long>(record.uid)},
                                {"fname", author->name},
                                {"flogo", avatar(record.uid)},
                                {"fstar", 0},
                                {"stime", "刚刚"},
                                {"intro", segments({text(record.content)})},
                                {"images", Array::make()},
                                {"video", Array::make()},
                                {"cnum", 0},
                                {"tnum", 0},
                                {"upnum", 0},
                                {"zan", 0},
                                {"privacy", static_cast<long long>(record.privacy)},
                                {"source", "iPhone客户端"},
                                {"comments", Array::make()}});
  if (record.location) item->set("location", *record.location);
  if (!record.picture.empty()) {
    std::string url = host("/upload/record/" + std::to_string(record.uid) + "/" + std::to_string(id));
    item->set("images", Array::make({Dictionary::make({{"pid", std::to_string(id)},
                                                       {"thumbnail", url},
                                                       {"large", url},
                                                       {"width", 480},
                                                       {"height", 360}})}));
  }
  if (!record.audio.empty()) {
    item->set("ntypename", "audio");
    item->set("audio", Dictionary::make({{"link", host("/voice/record-" + std::to_string(id) + ".amr")},
                                         {"aulen", static_cast<long long>(record.audioLength.value_or(0))}}));
  }
  std::vector<FeedItemRow> rows;
  for (std::int64_t owner : owners) {
    std::int64_t ctime = std::max(now, db.newestFeedTime(owner) + 1);
    item->set("ctime", static_cast<long long>(ctime));
    rows.push_back({0, owner, ctime, base::Json::write(Value(item)).value_or("{}")});
  }
  return db.addFeedItems(rows);
}

}  // namespace sandbox
