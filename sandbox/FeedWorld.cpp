/*
 * Builds feed items as dictionaries, stores them as JSON text per feed owner, and refreshes their
 * changing parts when they are read. Seeding runs a table of makers, each turning an index into
 * one kind of item, so the same index gives the same variant; store() then stamps the times and
 * derives comment, forward and like rows from the item's counters. When an item is served, its
 * counters, latest comments and time label are worked out afresh on a parsed copy. A newly posted
 * record is written in the same form, one copy for each feed it belongs in.
 */
#include "sandbox/FeedWorld.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/GroupRoutes.h"
#include "sandbox/RouteAnswers.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

// Has to agree with DemoWorld::kDemoUid: the home feed is seeded for this user, and a seeded "zan"
// becomes this user's like.
constexpr std::int64_t kDemo = 10001;

// The name is a borrowed pointer, so its text must outlive the Person.
struct Person {
  std::int64_t uid;
  const char* name;
};
// The uid must be one of DemoWorld's people, since the pointer is used without a test. The two
// tables below call this while the program's statics are set up, so DemoWorld's lookup has to work
// that early.
Person known(std::int64_t uid) { return {uid, DemoWorld::person(uid)->name}; }
// The feed's authors and the people its items name, from the demo world.
const Person kFriends[] = {known(10002), known(10003), known(10004), known(10005), known(10006)};
// The makers pick from this table with % 6 and from kFriends with % 5; a change in either length
// needs those divisors changed too.
const Person kStrangers[] = {known(10011), known(10012), known(10013),
                             known(10014), known(10015), known(10016)};

// Stored items carry kHost in place of a real address, which the server fills in when it answers,
// so the seeded JSON does not depend on where the sandbox listens.
std::string host(const std::string& path) { return std::string(FeedWorld::kHost) + path; }
std::string avatar(std::int64_t uid) {
  return host("/pic/s/f/zozododo3/avatar/" + std::to_string(uid) + ".png");
}
// The size is part of the file name: ("r9", 640, 480) gives "r9_640x480.png".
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
// The content keeps the "(#name)" notation that plain texts such as the diary's intro use inline.
Value face(const std::string& name) { return Dictionary::make({{"t", 6}, {"c", "(#" + name + ")"}}); }
Value topic(const std::string& title) { return Dictionary::make({{"t", 8}, {"c", title}}); }
Value link(const std::string& title, const std::string& url) {
  return Dictionary::make({{"t", 3}, {"c", Dictionary::make({{"title", title}, {"link", url}})}});
}
// Rich text is an array of such segments, with the kind in "t" and the content in "c": 1 text, 2 a
// user, 3 a link, 5 a voice clip, 6 a face, 8 a topic.
Value segments(std::initializer_list<Value> items) { return Array::make(items); }

// The thumbnail is at most 480 wide and keeps the proportions in whole pixels: 800x600 becomes
// 480x360, while 480x600 stays as it is. `w` must not be 0, as the height is divided by it.
Value pictureObject(const std::string& name, int w, int h, Value title = {}) {
  // The pid falls between 900000 and 999998. std::hash promises equal results only within one run
  // of the program, and two names may share a pid, so it is no key to look a picture up by.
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
  // The dictionary is held by reference, so these fields appear in the caller's picture although
  // the Value is const. "albumid" is also the mark by which store() knows the pictures that need a
  // time of their own.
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
  // The source goes round with index % 3: the phone client for 0, the web for 1, and an empty text
  // for 2.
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
  // Odd items carry their counters as text and even ones as numbers, so a client meets both;
  // setCount keeps whichever form it finds when the item is served.
  if (index % 2) {
    item->set("cnum", std::to_string(cnum));
    item->set("tnum", std::to_string(tnum));
    item->set("upnum", std::to_string(upnum));
  } else {
    item->set("cnum", cnum);
    item->set("tnum", tnum);
    item->set("upnum", upnum);
  }
  // Items 1, 5, 9 and so on start out liked by the viewer; activityOf turns the mark into a stored
  // like of the demo user.
  item->set("zan", index % 4 == 1 ? 1 : 0);
}

// Lists two comments at most, however large cnum is. Authors and words rotate with the index as
// they do in activityOf, and for items with a key this list is replaced by stored comments when
// the item is served.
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
// Position of the second `photos` entry in the table of FeedWorld::seed, counted from 0, while
// kKindCount is that table's length. Moving or adding a kind there means changing these, since the
// picture count of a photo item is worked out from them.
constexpr int kSecondPhotos = 10;

// Optional parts hang on different remainders of the index, so records come out in many mixes.
// Item 9, for example, gets a companion and a topic (9 % 3 == 0), a link (9 % 7 == 2), a picture
// (9 % 4 == 1) and a forwarded record (9 % 6 == 3), but no video and no location.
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
  // One value feeds both the counter and the list, so that the two agree.
  int cnum = index % 5;
  counters(item, index, cnum, index % 3, index % 11);
  comments(item, index, cnum);
  return item;
}

// Shares ntype 1018 with records, so its ids start at 510000 to stay clear of their 500000 range;
// comments and likes are kept by ntype and id, and equal ids would mix them. An odd item carries
// the clip as a segment of its intro, an even one in a field of its own: item 7 has a 12 second
// clip inside the intro.
base::DictionaryRef voice(int index, const Person& a) {
  auto item = head(index, a, 1018, "audio");
  item->set("rid", std::to_string(510000 + index));
  auto clip = Dictionary::make(
      {{"link", host("/voice/" + std::to_string(index) + ".amr")}, {"aulen", 5 + index % 40}});
  // Sent from the phone's voice composer, under its topic.
  if (index % 2) {
    item->set("intro", segments({topic("#手机桔瓦发语音#"), text("给大家唱首歌"), face("得意"),
                                 Dictionary::make({{"t", 5}, {"c", clip}})}));
  } else {
    item->set("intro", segments({topic("#手机桔瓦发语音#"), text("早上好，听听今天的天气预报")}));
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
  // `occurrence` numbers the photo items across rounds. Item 1 is number 0 and has one picture,
  // item 10 is number 1 with two, item 18 is number 2 with four, and item 27 starts over with one.
  static const int counts[] = {1, 2, 4};
  int n = counts[occurrence % 3];
  item->set("id", std::to_string(600000 + index));
  item->set("intro", "上传了" + std::to_string(n) + "张照片到《旅行》");
  auto list = Array::make();
  for (int i = 0; i < n; ++i) {
    auto p = pictureObject("p" + std::to_string(index) + "_" + std::to_string(i), i % 2 ? 480 : 800, 600,
                           i == 0 ? segments({text("湖边的日落"), face("太阳")}) : segments({}));
    // Positions count from 1, and `n` is the same for the whole list, so the client can show "2 of
    // 4".
    inAlbum(p, 7100 + index, "旅行", i + 1, n);
    list->push(p);
  }
  item->set("imglist", list);
  counters(item, index, index % 4, 1, 6);
  comments(item, index, index % 4);
  return item;
}

// An even index forwards an album of three pictures, an odd one a single photo. The flag has to
// drive the type name, the texts, the loop and picnum together, or the item would contradict
// itself.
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
    // Album ids from 7000 stay apart from the 7100 range of `photos` while the index is below 100;
    // the home feed ends at 67.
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
  // Plain text with face marks inline, as in `photos` without the marks, where other makers give
  // an array of segments; a reader of "intro" must take both.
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
  // An odd check-in has a photo; an even one has an empty list and offers the map as its thumbnail
  // instead.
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

// Sets no counters, and keyOf takes a missing "cnum" to mean that the item has no comments,
// forwards or likes. Such an item is stored without activity, and only its time label changes when
// it is served.
base::DictionaryRef gift(int index, const Person& a) {
  auto item = head(index, a, 1002, "");
  auto receivers = Array::make();
  int n = index % 2 ? 3 : 1;
  for (int i = 0; i < n; ++i) {
    // An even item goes to the demo user alone. An odd one goes to the three friends after the
    // author: item 5 is sent by 10002 to 10003, 10004 and 10005, so nobody is given their own
    // gift.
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

// The author's own topic of the group world, so that the topic page opens what the
// row shows; its comment count and latest comments are filled in when it is sent.
base::DictionaryRef groupTopic(int index, const Person& a) {
  auto seeded = GroupRoutes::seededTopicBy(a.uid);
  // An author without a seeded topic gets an ordinary record under the same index, which keeps the
  // round at its full length.
  if (!seeded) return record(index, a);
  auto item = head(index, a, 88, "topicnews");
  item->set("glist",
            Array::make({Dictionary::make(
                {{"gid", std::to_string(seeded->gid)},
                 {"name", seeded->groupName},
                 {"icon", host("/pic/s/app/group/team" + std::to_string(seeded->gid) + "_160x160.png")}})}));
  item->set("topic_id", std::to_string(seeded->id));
  item->set("intro", segments({text(seeded->text)}));
  // Here "imglist" is a single text, the first picture or an empty string, and not an array as in
  // the photo items.
  item->set("imglist", seeded->pictures.empty() ? std::string() : seeded->pictures.front());
  counters(item, index, 0, 0, seeded->likes);
  item->set("zan", 0);
  item->set("comments", Array::make());
  return item;
}

base::DictionaryRef joinedGroups(int index, const Person& a) {
  auto item = head(index, a, 88, "addgroup");
  auto groups = Array::make();
  // At most 7, the length of `names`. The item shares ntype 88 with group topics but has no
  // "topic_id", and that is how served() tells them apart.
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

// One entry of an addfriend list. Only a public page has "type" and "state"; an ordinary person is
// sent without them.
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
  // The two counts vary separately: item 8 has six people and no page, item 25 one person and no
  // page, item 42 six people and one page.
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

// Only the first entry has an abstract and a picture; the others are a title and a category.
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
  // One dictionary and not a list, which is why store() asks for an array before it goes through
  // the pictures.
  item->set("imglist", Dictionary::make({{"large", avatar(a.uid)}}));
  return item;
}

// Reads a number that may have been stored as text. Text that does not parse and values of other
// kinds count as 0.
long long intOf(const Value& v) {
  if (v.isString()) return base::parseInt64(std::string(v.stringValue())).value_or(0);
  return v.isNumber() ? v.intValue() : 0;
}

// The counterpart for ids: a number becomes its decimal text, and other kinds become an empty
// text, which keyOf treats as no id.
std::string textOf(const Value& v) {
  if (v.isString()) return std::string(v.stringValue());
  return v.isNumber() ? std::to_string(v.intValue()) : std::string();
}

// Gives the shared empty array for anything that is not a list. The result is a reference, so it
// is good only as long as the list itself lives.
const base::Array& itemsOfList(const Value& v) {
  return v.isArray() ? *v.arrayValue() : *Array::emptyPlaceholder();
}

// A counter written back as the item sent it: as text or as a number.
void setCount(base::Dictionary& item, const char* key, long long n) {
  if (item.get(key).isString())
    item.set(key, std::to_string(n));
  else
    item.set(key, n);
}

// Where the comments, forwards and likes of an item are kept: its kind and id.
// Group topics keep theirs in the group world; items without counters have none.
std::optional<std::pair<std::string, std::string>> keyOf(const base::Dictionary& item) {
  // Record number 9 gives ("1018", "500009") and photo item 1 gives ("1", "600001"). Likes,
  // comments and forwards are stored and read by this pair, so a change here cuts items off from
  // what is already stored.
  long long ntype = intOf(item.get("ntype"));
  if (ntype == 88 || !item.contains("cnum")) return std::nullopt;
  std::string id = textOf(item.get(ntype == 1018 ? "rid" : "id"));
  if (id.empty()) return std::nullopt;
  return std::make_pair(std::to_string(ntype), id);
}

std::vector<ForwardRow> forwardsOf(SandboxDatabase& db, const std::string& appid, const std::string& objid) {
  // Forwards of records and voices are kept under "record", those of other items under "object";
  // activityOf must write the same two words.
  return appid == "1018" ? db.forwardsOf("record", appid, objid) : db.forwardsOf("object", appid, objid);
}

// The people the seeded counters stand for: as many comments, forwards and likes
// as the item shows, written after it, and a reply under the first of two comments
// or more; a seeded "zan" is the demo user's like.
ItemActivityRow activityOf(const base::Dictionary& item, int index, std::int64_t ctime) {
  static const char* kWords[] = {"太美了(#鼓掌)", "一起去吧", "羡慕(#可爱)", "哈哈哈", "周末约起来"};
  static const char* kForwardWords[] = {"好内容，转走了", "转给大家看看(#强)", "收藏一下"};
  // The key is used without a test, so a caller must first make sure that keyOf finds one, as
  // store() does.
  auto key = keyOf(item);
  ItemActivityRow row;
  row.appid = key->first;
  row.objid = key->second;
  long long cnum = intOf(item.get("cnum")), tnum = intOf(item.get("tnum")), upnum = intOf(item.get("upnum"));
  for (long long i = 0; i < cnum; ++i)
    row.comments.push_back(
        {kFriends[(index + i + 1) % 5].uid, kWords[(index + i) % 5], ctime + 120 * (i + 1), -1});
  // The last field is 0 for this reply, the place of the first comment in the list, and -1 for
  // comments on the item itself. An item with cnum 2 thus gets rows at 120, 240 and 900 seconds.
  // That is less than the 1800 seconds between home feed items, so the activity does not run ahead
  // of the time of seeding.
  if (cnum >= 2) row.comments.push_back({kFriends[(index + 3) % 5].uid, "好啊，算我一个", ctime + 900, 0});
  for (long long i = 0; i < tnum; ++i)
    row.forwards.push_back({0, row.appid == "1018" ? "record" : "object", row.appid, row.objid,
                            kFriends[(index + i + 2) % 5].uid, kForwardWords[(index + i) % 3],
                            ctime + 300 * (i + 1)});
  std::int64_t author = intOf(item.get("fuid"));
  for (std::int64_t uid : DemoWorld::friendsOfDemo()) {
    // Stops at upnum, or sooner when the friends run out; the author is passed over and does not
    // count.
    if (static_cast<long long>(row.likers.size()) >= upnum) break;
    if (uid != author) row.likers.push_back(uid);
  }
  if (intOf(item.get("zan")) == 1) row.likers.push_back(kDemo);
  return row;
}

// Stores the items of a feed (`owner` 0: of nobody's) with their seeded activity;
// `ctimeOf` gives each item's time.
bool store(SandboxDatabase& db, std::int64_t owner, const std::vector<base::DictionaryRef>& items,
           const std::function<std::int64_t(int)>& ctimeOf) {
  std::vector<FeedItemRow> rows;
  std::vector<ItemActivityRow> activity;
  for (int index = 0; index < static_cast<int>(items.size()); ++index) {
    const auto& item = items[static_cast<std::size_t>(index)];
    std::int64_t ctime = ctimeOf(index);
    // The time is sometimes sent as text.
    if (index % 3 == 2)
      item->set("ctime", std::to_string(ctime));
    else
      item->set("ctime", static_cast<long long>(ctime));
    // The pictures of a photo item were taken when it was posted.
    if (const auto& pictures = item->get("imglist").arrayValue())
      for (const auto& picture : *pictures)
        if (const auto& fields = picture.dictionaryValue(); fields && fields->contains("albumid"))
          fields->set("ctime", static_cast<long long>(ctime));
    // Done with the same index the maker had, so the stored comments match the authors the item
    // was built with.
    if (keyOf(*item)) activity.push_back(activityOf(*item, index, ctime));
    // The row is a text snapshot, so everything set on the item or its pictures has to be set
    // before this. An item that cannot be written is stored as an empty object.
    rows.push_back({0, owner, ctime, base::Json::write(Value(item)).value_or("{}")});
  }
  // The activity is written only after the items went in, and a failure of either makes the result
  // false.
  return db.addFeedItems(rows) && db.addItemActivity(activity);
}

}  // namespace

bool FeedWorld::seed(SandboxDatabase& db, double nowSeconds) {
  // One item in the demo user's feed is enough to count as seeded, which keeps a second run from
  // adding duplicates.
  if (db.feedCount(kDemo) > 0) return true;
  // Four rounds of every kind: 68 items over four pages, every half hour back from now.
  const Maker kinds[kKindCount] = {record,     photos,   diary,        record,   checkIn,     gift,
                                   groupTopic, voice,    addFriend,    record,   photos,      forwardedPhotos,
                                   recommend,  birthday, joinedGroups, reshares, avatarChange};
  // The index runs on across rounds, so it fixes the kind (index % 17), the author (index % 5) and
  // the variant. As 17 is odd, a kind changes between even and odd from round to round: voices are
  // items 7, 24, 41 and 58, and both of their forms occur.
  std::vector<base::DictionaryRef> items;
  for (int round = 0; round < 4; ++round)
    for (const Maker& make : kinds) {
      int index = static_cast<int>(items.size());
      items.push_back(make(index, kFriends[index % 5]));
    }
  const auto now = static_cast<std::int64_t>(nowSeconds);
  // Item 0 is dated now, and item 67 lies 120600 seconds, or 33.5 hours, back.
  return store(db, kDemo, items, [now](int index) { return now - index * 1800LL; });
}

bool FeedWorld::seedOwnItems(SandboxDatabase& db, std::int64_t uid, int count, double nowSeconds) {
  // An unknown uid, or a person who already has an authored item, counts as done: the answer is
  // true and nothing is added.
  if (!DemoWorld::person(uid) || !db.authoredPage(uid, 0, 0, 1).empty()) return true;
  const Maker kinds[] = {record, photos, diary, checkIn, record, voice, photos, reshares, avatarChange};
  std::vector<base::DictionaryRef> items;
  for (int index = 0; index < count; ++index) {
    // Each uid has room for 100 ids: uid 10003 with index 4 gets kOwnItemIds + 304. A count above
    // 100 would run into the ids of the next uid.
    auto item = kinds[index % std::size(kinds)](index, known(uid));
    // Ids of their own, apart from the home feed's.
    std::string id = std::to_string(kOwnItemIds + (uid - 10000) * 100 + index);
    // Changes whichever id field the maker used. It has to come before store(), which files the
    // seeded activity under the id it finds.
    for (const char* key : {"rid", "id"})
      if (item->contains(key)) item->set(key, id);
    items.push_back(item);
  }
  const auto now = static_cast<std::int64_t>(nowSeconds);
  return store(db, 0, items, [now](int index) { return now - 600 - index * 3600LL; });
}

// Turns a stored item into the one `viewer` is sent. It works on a freshly parsed copy, so the
// refreshed values do not go back to the database; text that is not a JSON object gives an empty
// Value, which the feed call leaves out.
base::Value FeedWorld::served(SandboxServer& server, const std::string& json, std::int64_t viewer,
                              SandboxDatabase& db) {
  Value item = base::Json::parse(json).value_or({});
  if (!item.isDictionary()) return {};
  auto& fields = *item.dictionaryValue();
  const auto now = static_cast<std::int64_t>(base::Clock::wallSeconds());
  // Labels such as "two minutes ago" go stale, so the label is made from the stored time at each
  // request.
  if (fields.contains("ctime")) fields.set("stime", timeLabel(intOf(fields.get("ctime")), now));
  if (intOf(fields.get("ntype")) == 88) {
    // A group topic: the likes of the topic, its comments as the group world has them.
    const Value& group = itemsOfList(fields.get("glist")).at(0);
    std::string gid = group.isDictionary() ? textOf(group.dictionaryValue()->get("gid")) : std::string();
    std::string topic = textOf(fields.get("topic_id"));
    // A joined-groups item ends here, with only its time label refreshed.
    if (topic.empty()) return item;
    // The topic's seeded likes have no rows, so stored likes are added on top: 5 seeded and 2
    // stored show 7. The sum starts from the stored JSON each time and does not build up.
    if (long long likes = db.likeCount("topic", gid, topic))
      setCount(fields, "upnum", intOf(fields.get("upnum")) + likes);
    if (db.liked(viewer, "topic", gid, topic)) fields.set("zan", 1);
    GroupRoutes::refreshFeedItem(server, fields);
    return item;
  }
  auto key = keyOf(fields);
  if (!key) return item;
  const auto& [appid, objid] = *key;
  auto comments = db.commentsOf(appid, objid);
  // Unlike a topic's likes, these counters are replaced by what the database holds, since the
  // seeded numbers were turned into rows by activityOf. Replies count as comments too.
  setCount(fields, "cnum", static_cast<long long>(comments.size()));
  setCount(fields, "tnum", static_cast<long long>(forwardsOf(db, appid, objid).size()));
  setCount(fields, "upnum", db.likeCount("praise", appid, objid));
  fields.set("zan", db.liked(viewer, "praise", appid, objid) ? 1 : 0);
  // The newest two comments on the item itself.
  auto shown = Array::make();
  // Walks from the back, which relies on commentsOf giving the oldest first. Replies are skipped
  // without using up one of the two places.
  for (auto it = comments.rbegin(); it != comments.rend() && shown->count() < 2; ++it) {
    if (it->thread != 0) continue;
    auto who = db.userById(it->uid);
    // The name is looked up at this moment, so a renamed user shows the new one; a comment whose
    // user is gone stays, with an empty name.
    shown->push(Dictionary::make({{"fuid", static_cast<long long>(it->uid)},
                                  {"fname", who ? who->name : std::string()},
                                  {"flogo", avatar(it->uid)},
                                  {"fstar", 0},
                                  {"abscont", it->content},
                                  {"stime", timeLabel(it->ctime, now)}}));
  }
  fields.set("comments", Value(shown));
  return item;
}

bool FeedWorld::recordPosted(SandboxDatabase& db, const RecordRow& record, std::int64_t id) {
  auto author = db.userById(record.uid);
  if (!author) return false;
  // The author comes first and is in the list whatever the privacy, so one's own post shows in
  // one's own feed.
  std::vector<std::int64_t> owners{record.uid};
  // A record only its author may see stays out of the friends' feeds.
  if (record.privacy != 2)
    for (const auto& f : db.friendsOf(record.uid)) owners.push_back(f.uid);
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  // Has the fields that the seeded records have, with counters at 0. "cnum" must be there even so,
  // or keyOf would find no key and later comments and likes would not show.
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
    // One upload serves as both thumbnail and large picture, with a fixed size of 480x360 whatever
    // was sent.
    std::string url = host("/upload/record/" + std::to_string(record.uid) + "/" + std::to_string(id));
    item->set("images", Array::make({Dictionary::make({{"pid", std::to_string(id)},
                                                       {"thumbnail", url},
                                                       {"large", url},
                                                       {"width", 480},
                                                       {"height", 360}})}));
  }
  if (!record.audio.empty()) {
    // A voice post keeps ntype 1018 and differs by its type name and the clip, in the form of the
    // even items of `voice`. A missing length is sent as 0.
    item->set("ntypename", "audio");
    item->set("audio", Dictionary::make({{"link", host("/voice/record-" + std::to_string(id) + ".amr")},
                                         {"aulen", static_cast<long long>(record.audioLength.value_or(0))}}));
  }
  std::vector<FeedItemRow> rows;
  for (std::int64_t owner : owners) {
    // Puts the post ahead of what the feed already holds, even within the same second: with the
    // newest item at 1000 and the clock at 1000, it gets 1001. The time is worked out per feed, so
    // copies of one post can differ by it, and the shared item must be written to text before the
    // next owner changes it.
    std::int64_t ctime = std::max(now, db.newestFeedTime(owner) + 1);
    item->set("ctime", static_cast<long long>(ctime));
    rows.push_back({0, owner, ctime, base::Json::write(Value(item)).value_or("{}")});
  }
  return db.addFeedItems(rows);
}

}  // namespace sandbox
