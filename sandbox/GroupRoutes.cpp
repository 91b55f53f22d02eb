/*
 * Keeps a world of groups, topics and comments in memory for each server and answers the "bbs."
 * calls from it. A GroupHub takes its lock, builds its world on first use from the JSON document
 * in the database or from seedWorld, and runs the handler that the method name selects. Handlers
 * that change the world set dirty_, and the whole document is written back before the answer
 * leaves. The static functions of GroupRoutes reach the same hub through a registry keyed by
 * server, except seededTopicBy, which reads a separate seeded copy. GroupRoutes::seed has to put
 * its marker in the database before a hub builds anything.
 */
#include "sandbox/GroupRoutes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Id.h"
#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"
#include "platform/base/Strings.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/GroupPostRoutes.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxDatabase.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

// Both keys are stored under user 0. The first is a marker saying that a world is wanted, the
// second holds the world itself; ensureWorld does nothing without the marker.
constexpr const char* kSeededKey = "bbs.world";
constexpr const char* kStateKey = "bbs.state";

// A category's "cateid" is its index here plus one. The details below run in the same order, so
// the two arrays have to be changed together.
const char* const kCategoryNames[GroupRoutes::kCategories] = {
    "兴趣爱好", "影视", "音乐", "读书", "旅行", "美食", "摄影", "运动", "游戏", "校园", "情感", "猜你喜欢"};
const char* const kCategoryDetails[GroupRoutes::kCategories] = {
    "手工、收藏、养宠物", "追剧、看电影",   "唱歌、乐器、演唱会", "好书一起读",
    "说走就走",           "吃遍大街小巷",   "拍下身边的美",       "跑步、爬山、打球",
    "一起开黑",           "同学们的小天地", "说说心里话",         "根据你的兴趣推荐"};
const char* const kGroupWords[20] = {"猫咪", "胶片", "民谣", "科幻", "背包客", "火锅", "夜跑",
                                     "桌游", "考研", "树洞", "汉服", "咖啡",   "吉他", "推理",
                                     "骑行", "烘焙", "星空", "篮球", "早起",   "手账"};
const char* const kGroupSuffixes[3] = {"小组", "同好会", "交流站"};
const char* const kTopicTexts[6] = {"周末有人一起吗？",   "分享一张今天拍的照片", "新人报到，请多关照",
                                    "这个问题大家怎么看", "推荐几本最近在读的书", "今天的收获"};

// A comment on a topic, or a reply (`source`: the comment it answers; 0 for none).
struct Comment {
  // The topic's id times 1000 plus the comment's place counted from 1: the third comment on a
  // topic 7 would be 7003. Ids of two topics stay apart while neither passes 999 comments.
  std::int64_t id = 0;
  std::int64_t uid = 0;
  std::string text;
  std::int64_t source = 0;
  std::int64_t time = 0;
};

// A deleted topic keeps its place in the list and is merely flagged, because the id of the next
// topic is worked out from the list's length.
struct Topic {
  std::int64_t id = 0;
  std::int64_t gid = 0;
  std::int64_t uid = 0;
  std::string text;
  std::int64_t postTime = 0;
  // Equals postTime until somebody comments; addComment then moves it, which brings the topic up
  // in the list sorted by replies.
  std::int64_t replyTime = 0;
  // A fixed number given at seeding, to which the likes counted in the database are added on
  // output. Topics posted later start at 0.
  int baseLikes = 0;
  bool deleted = false;
  std::vector<Comment> comments;  // in the order of writing
  // Copied key by key into the topic's answer by topicItem, so a key added here reaches the client
  // unchanged and replaces one of the same name.
  base::DictionaryRef extra;      // pictures and voice
};

struct Group {
  std::int64_t gid = 0;
  std::string name;
  // Counted from 1; groupInfo subtracts one to index kCategoryNames, so 0 is not a valid value.
  int cateid = 1;
  std::string detail;
  // Passed through to the client; in the hub, the value 3 marks the groups that favoriteList may
  // offer.
  int flag = 0;
  std::vector<std::int64_t> members;  // in joining order, administrators first
  std::set<std::int64_t> admins;
  // Oldest first, since new ones are appended; detail turns the order round.
  std::vector<std::string> bulletins;
};

Value pictureList(std::int64_t topicid, int count) {
  auto images = Array::make();
  for (int k = 0; k < count; ++k)
    images->push(std::string(FeedWorld::kHost) + "/pic/s/f/zozododo3/photo/t" + std::to_string(topicid) +
                 "_" + std::to_string(k) + "_640x480.png");
  return Value(images);
}

// The seeded world, its times counted back from `now`.
void seedWorld(std::vector<Group>& groups, std::vector<Topic>& topics, std::int64_t now) {
  // The demo user is left out because membership is given to that account explicitly below. The
  // list must not be empty, as its size is a divisor when members are picked.
  std::vector<std::int64_t> people;
  for (const auto& m : DemoWorld::people())
    if (m.person.uid != DemoWorld::kDemoUid && m.person.uid != DemoWorld::kPeerUid &&
        m.group != DemoWorld::Group::PublicAccount)
      people.push_back(m.person.uid);
  const std::set<std::int64_t> demoJoined = {GroupRoutes::kAdminGid, 104, 108, 113, GroupRoutes::kBigGid};
  for (int i = 0; i < GroupRoutes::kGroups; ++i) {
    Group g;
    // Ids run on from kAdminGid, except that the last group gets kBigGid.
    g.gid = i == GroupRoutes::kGroups - 1 ? GroupRoutes::kBigGid : GroupRoutes::kAdminGid + i;
    // For i = 23 this takes word 3 and suffix 1, "科幻同好会". Word and suffix together repeat only
    // after 60 groups.
    g.name = std::string(kGroupWords[i % 20]) + kGroupSuffixes[(i / 20) % 3];
    // The remainder is taken by one less than the number of categories, so no seeded group lands
    // in the last one, which categoryList marks as "favorite".
    g.cateid = i % (GroupRoutes::kCategories - 1) + 1;
    // An empty detail appears at i = 4, 13, 22 and so on.
    g.detail = i % 9 == 4 ? "" : "喜欢" + std::string(kGroupWords[i % 20]) + "的朋友都来这里聊聊吧。";
    g.flag = i % 4;
    // An ordinary group gets 3 to 32 members: i = 5 gives 3 + 35 % 30 = 8. They are distinct as
    // long as there are at least that many people to choose from.
    std::size_t count =
        g.gid == GroupRoutes::kAdminGid ? GroupRoutes::kAdminGroupMembers - 1 : 3 + (i * 7) % 30;
    if (g.gid == GroupRoutes::kAdminGid) {
      g.members.push_back(DemoWorld::kDemoUid);
      g.admins = {DemoWorld::kDemoUid, GroupRoutes::kCoAdminUid};
      g.members.push_back(GroupRoutes::kCoAdminUid);
      // The demo user and the co-administrator are in already, so the co-administrator is skipped
      // here; the group may stay smaller than planned if the people run out.
      for (std::size_t k = 0; g.members.size() < GroupRoutes::kAdminGroupMembers && k < people.size(); ++k)
        if (people[k] != GroupRoutes::kCoAdminUid) g.members.push_back(people[k]);
    } else {
      // Each group starts five people further on and wraps round at the end, so neighbouring
      // groups overlap in part. The first one picked becomes the administrator.
      for (std::size_t k = 0; k < count; ++k) g.members.push_back(people[(i * 5 + k) % people.size()]);
      g.admins = {g.members.front()};
      if (demoJoined.count(g.gid)) g.members.push_back(DemoWorld::kDemoUid);
    }
    if (i % 3 == 0) g.bulletins.push_back("欢迎新朋友，发帖前先看看置顶哦");
    groups.push_back(std::move(g));
  }
  // Used once `groups` is complete; the references it returns would not survive another push_back.
  // An unknown id falls back to the first group.
  auto group = [&](std::int64_t gid) -> const Group& {
    for (const auto& g : groups)
      if (g.gid == gid) return g;
    return groups.front();
  };
  for (int k = 0; k < GroupRoutes::kTopics; ++k) {
    Topic t;
    // Ids are consecutive from kFirstTopicId, and addTopic continues the series from the list's
    // length, so seeding must not leave gaps.
    t.id = GroupRoutes::kFirstTopicId + k;
    static const std::int64_t kTopicGroups[] = {104, 108, 113, GroupRoutes::kBigGid, 120};
    // The first 25 topics go to the administrator's group and the rest rotate over five others: k
    // = 25 goes to 104 and k = 27 to 113.
    t.gid = k < 25 ? GroupRoutes::kAdminGid : kTopicGroups[k % 5];
    const Group& g = group(t.gid);
    t.uid = g.members[(k * 3) % g.members.size()];
    t.text = std::string(kTopicTexts[k % 6]) + " #" + std::to_string(k + 1);
    // Topics lie two hours apart, starting one hour back. k = 11 is 23 hours old and k = 12 is 25,
    // so twelve topics fall within the last day at seeding time, which is the window that list
    // type 4 uses.
    t.postTime = now - 3600LL * (k * 2 + 1);
    t.baseLikes = (k * 7) % 13;
    t.extra = Dictionary::make();
    // The topics that the home feed's authors (10002 to 10006) share there show photos.
    bool shared = t.gid == GroupRoutes::kAdminGid && t.uid >= 10002 && t.uid <= 10006;
    // The condition reads as (id divisible by 4, or shared) and then picks 1 to 3 pictures by the
    // id's remainder; otherwise there are none.
    int pictures = t.id % 4 == 0 || shared ? 1 + static_cast<int>(t.id % 3) : 0;
    Value images = pictureList(t.id, pictures);
    t.extra->set("image", images);
    t.extra->set("pic", pictures > 0 ? images.arrayValue()->at(0) : Value(""));
    // Zero to five comments, a minute apart, each by the next member along; every sixth topic
    // starts without any.
    for (int c = 0; c < k % 6; ++c)
      t.comments.push_back({t.id * 1000 + c + 1, g.members[(k + c + 1) % g.members.size()],
                            "说得好 " + std::to_string(c + 1), 0, t.postTime + 60LL * (c + 1)});
    if (t.id == GroupRoutes::kVoiceTopicId) {
      t.text = "周末练了一首新歌，录了一段，大家听听";
      t.extra->set("image", Array::make());
      t.extra->set("pic", "");
      t.extra->set("audio",
                   Dictionary::make({{"url", std::string(FeedWorld::kHost) + GroupRoutes::kVoiceClipPath},
                                     {"len", GroupRoutes::kVoiceTopicSeconds}}));
      // Replies under the first and the last comment.
      const Comment first = t.comments.front(), last = t.comments.back();
      // first and last are copies, because push_back may move the vector's elements. The ids 4 and
      // 5 continue from three seeded comments, so kVoiceTopicId has to name a topic whose k % 6 is
      // 3: another remainder would leave a gap or repeat an id, and 0 would leave no comment to
      // answer.
      t.comments.push_back({t.id * 1000 + 4, t.uid, "谢谢！下次录一首完整的", first.id, last.time + 60});
      t.comments.push_back({t.id * 1000 + 5, first.uid, "同求完整版！", last.id, last.time + 120});
    }
    // Spread over the last six and a half hours, independent of the comments' own times: k = 1
    // gives 11 steps of ten minutes, 110 minutes ago. Sorting by reply thus gives another order
    // than sorting by posting.
    t.replyTime = t.comments.empty() ? t.postTime : now - 600LL * ((k * 11) % 40);
    topics.push_back(std::move(t));
  }
}

// ---- The world in the database: one JSON document ----

Value idArray(const std::vector<std::int64_t>& ids) {
  auto out = Array::make();
  for (auto id : ids) out->push(static_cast<long long>(id));
  return Value(out);
}

// Anything that is not an array reads as an empty one, so a missing or mistyped field in the kept
// document yields no items and the loops over it need no test of their own.
const base::ArrayRef& itemsOf(const Value& v) {
  return v.isArray() ? v.arrayValue() : Array::emptyPlaceholder();
}

std::vector<std::int64_t> idsOf(const Value& v) {
  std::vector<std::int64_t> out;
  for (const auto& id : *itemsOf(v)) out.push_back(id.intValue());
  return out;
}

std::string textOf(const Value& v) { return std::string(v.stringValue()); }

// Writes the keys that groupOf reads back. A field added to Group has to go into both, or it is
// lost the next time the world is loaded.
Value groupValue(const Group& g) {
  auto bulletins = Array::make();
  for (const auto& b : g.bulletins) bulletins->push(b);
  return Dictionary::make({{"gid", static_cast<long long>(g.gid)},
                           {"name", g.name},
                           {"cateid", g.cateid},
                           {"detail", g.detail},
                           {"flag", g.flag},
                           {"members", idArray(g.members)},
                           {"admins", idArray({g.admins.begin(), g.admins.end()})},
                           {"bulletins", Value(bulletins)}});
}

// The inverse of groupValue; the administrators pass through a vector and end up in a set again,
// so their order carries no meaning.
Group groupOf(const Dictionary& d) {
  Group g;
  g.gid = d.get("gid").intValue();
  g.name = textOf(d.get("name"));
  g.cateid = static_cast<int>(d.get("cateid").intValue());
  g.detail = textOf(d.get("detail"));
  g.flag = static_cast<int>(d.get("flag").intValue());
  g.members = idsOf(d.get("members"));
  for (auto id : idsOf(d.get("admins"))) g.admins.insert(id);
  for (const auto& b : *itemsOf(d.get("bulletins"))) g.bulletins.push_back(textOf(b));
  return g;
}

// Paired with topicOf in the same way. Deleted topics are written too, since dropping them would
// shift the ids given to later ones.
Value topicValue(const Topic& t) {
  auto comments = Array::make();
  for (const auto& c : t.comments)
    comments->push(Dictionary::make({{"id", static_cast<long long>(c.id)},
                                     {"uid", static_cast<long long>(c.uid)},
                                     {"text", c.text},
                                     {"source", static_cast<long long>(c.source)},
                                     {"time", static_cast<long long>(c.time)}}));
  return Dictionary::make({{"id", static_cast<long long>(t.id)},
                           {"gid", static_cast<long long>(t.gid)},
                           {"uid", static_cast<long long>(t.uid)},
                           {"text", t.text},
                           {"post", static_cast<long long>(t.postTime)},
                           {"reply", static_cast<long long>(t.replyTime)},
                           {"likes", t.baseLikes},
                           {"deleted", t.deleted},
                           {"comments", Value(comments)},
                           {"extra", t.extra ? Value(t.extra) : Value(Dictionary::make())}});
}

Topic topicOf(const Dictionary& d) {
  Topic t;
  t.id = d.get("id").intValue();
  t.gid = d.get("gid").intValue();
  t.uid = d.get("uid").intValue();
  t.text = textOf(d.get("text"));
  t.postTime = d.get("post").intValue();
  t.replyTime = d.get("reply").intValue();
  t.baseLikes = static_cast<int>(d.get("likes").intValue());
  t.deleted = d.get("deleted").boolValue();
  for (const auto& c : *itemsOf(d.get("comments"))) {
    if (!c.isDictionary()) continue;
    const auto& f = *c.dictionaryValue();
    t.comments.push_back({f.get("id").intValue(), f.get("uid").intValue(), textOf(f.get("text")),
                          f.get("source").intValue(), f.get("time").intValue()});
  }
  // Never left null after loading, so a topic kept without pictures or voice still has a
  // dictionary to read.
  const Value& extra = d.get("extra");
  t.extra = extra.isDictionary() ? extra.dictionaryValue() : Dictionary::make();
  return t;
}

// The usual success answer, with its fields one level down under "data". Calls that have nothing
// to tell send "ret" alone instead.
Value ok(std::initializer_list<Dictionary::Entry> data) {
  return Dictionary::make({{"ret", 1}, {"data", Value(Dictionary::make(data))}});
}

// A refusal that the group screens read: "errno" and "msg" in its "data".
Value refusal(long long errnum, const std::string& msg) {
  Value answer = SandboxServer::errorAnswer(errnum, msg);
  answer.dictionaryValue()->set("data", Dictionary::make({{"errno", errnum}, {"msg", msg}}));
  return answer;
}

Value badArgument() { return refusal(1, "参数错误"); }

std::optional<std::int64_t> idArg(const InnerCall& call, const char* key) {
  auto id = base::Id::parse(call.arg(key));
  if (!id) return std::nullopt;
  return id->value();
}

// A paging number within [0, 1000]; empty reads as `fallback`.
std::optional<int> pageArg(const InnerCall& call, const char* key, int fallback) {
  std::string text = call.arg(key);
  if (text.empty()) return fallback;
  // The length test comes before std::stoi, which would throw on a number too large for an int.
  // "1000" is accepted; "1001" fails the later test and "01000" this one.
  if (!base::isDigits(text) || text.size() > 4) return std::nullopt;
  int v = std::stoi(text);
  if (v > 1000) return std::nullopt;
  return v;
}

// Good ids are returned even when another part is bad. The flag is set but never cleared here, so
// the caller has to start it at false and test it before using the ids.
std::vector<std::int64_t> idList(const std::string& text, bool* malformed) {
  std::vector<std::int64_t> ids;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = std::min(text.find(',', start), text.size());
    auto id = base::Id::parse(std::string_view(text).substr(start, comma - start));
    if (id)
      ids.push_back(id->value());
    else
      *malformed = true;
    start = comma + 1;
  }
  return ids;
}

// The public instance methods take mutex_ and the private ones expect it to be held. The mutex is
// not recursive, so a private method must not call a public one. Pointers and references into
// groups_ and topics_ are used only while the lock is held and until the vector grows.
class GroupHub {
 public:
  explicit GroupHub(SandboxServer& server) : server_(server) {}

  Value handle(const std::string& method, const InnerCall& call, SandboxDatabase& db) {
    if (call.uid == 0) return notSignedIn();
    // Held from building the world to saving it, so two calls on one hub cannot interleave their
    // changes.
    std::lock_guard lock(mutex_);
    ensureWorld(db);
    auto route = routes().find(method);
    if (route == routes().end()) return badArgument();
    Value answer = (this->*(route->second))(call, db);
    // Runs after refusals as well, which stores a world seeded by this very call. If the database
    // does not take the document, the failure replaces the handler's answer.
    return saved(db) ? answer : storeFailure();
  }

  // The callback runs under the lock, so it must not call back into the hub. Nothing is written
  // here; a world seeded on this path stays marked as changed for the next call that saves.
  Value items(SandboxDatabase& db, std::int64_t viewer, const GroupRoutes::GroupPick& pick) {
    std::lock_guard lock(mutex_);
    ensureWorld(db);
    return groupList(viewer, [&](const Group& g) { return pick(g.gid, g.name); });
  }
  Value addTopic(const GroupRoutes::NewTopic& posted, SandboxDatabase& db) {
    std::lock_guard lock(mutex_);
    ensureWorld(db);
    Group* g = group(posted.gid);
    if (!g) return refusal(40004, "小组不存在");
    if (!isMember(*g, posted.uid)) return refusal(40003, "加入小组后才能发言");
    Topic t;
    // Deleted topics are still counted in the size, which keeps the new id unique: after
    // kFirstTopicId and 60 topics the next is kFirstTopicId + 60.
    t.id = GroupRoutes::kFirstTopicId + static_cast<std::int64_t>(topics_.size());
    t.gid = posted.gid;
    t.uid = posted.uid;
    t.text = posted.text;
    t.postTime = t.replyTime = static_cast<std::int64_t>(base::Clock::wallSeconds());
    t.extra = posted.extra ? posted.extra : Dictionary::make();
    topics_.push_back(std::move(t));
    dirty_ = true;
    if (!saved(db)) return storeFailure();
    // Built from topics_.back() because t has been moved from.
    return Dictionary::make({{"ret", 1}, {"data", topicItem(topics_.back(), posted.uid, db)}});
  }
  Value addComment(const GroupRoutes::NewComment& posted, SandboxDatabase& db) {
    std::lock_guard lock(mutex_);
    ensureWorld(db);
    Topic* t = topic(posted.topicid);
    // The group named by the caller must be the one the topic is in; a mismatch is answered as if
    // there were no such topic.
    if (!t || t->gid != posted.gid) return refusal(40003, "话题不存在");
    std::int64_t source = 0;
    // For a reply, the answered comment is looked up in this topic alone. For a comment on the
    // topic itself source stays 0, which threaded takes as the start of a thread.
    if (posted.objtype == 2) {
      auto answered = std::find_if(t->comments.begin(), t->comments.end(),
                                   [&](const Comment& c) { return c.id == posted.objid; });
      if (answered == t->comments.end()) return refusal(40003, "评论不存在");
      source = answered->id;
    }
    auto now = static_cast<std::int64_t>(base::Clock::wallSeconds());
    // Ids follow the order of writing within the topic.
    std::int64_t id = t->id * 1000 + static_cast<std::int64_t>(t->comments.size()) + 1;
    t->comments.push_back({id, posted.uid, posted.text, source, now});
    // Brings the topic to the front of the list that is sorted by replies.
    t->replyTime = now;
    dirty_ = true;
    if (!saved(db)) return storeFailure();
    return Dictionary::make({{"ret", 1}});
  }
  // Gives the count of all comments, replies included, together with the newest two. Empty when
  // the topic is unknown or deleted, so that the caller can tell this from a topic without
  // comments.
  std::optional<std::pair<long long, Value>> feedComments(SandboxDatabase& db, std::int64_t topicid) {
    std::lock_guard lock(mutex_);
    ensureWorld(db);
    const Topic* t = topic(topicid);
    if (!t) return std::nullopt;
    auto now = static_cast<std::int64_t>(base::Clock::wallSeconds());
    auto list = Array::make();
    for (auto it = t->comments.rbegin(); it != t->comments.rend() && list->count() < 2; ++it) {
      Value user = person(it->uid);
      user.dictionaryValue()->set("star", 0);
      list->push(
          Dictionary::make({{"user", user},
                            {"content", Array::make({Dictionary::make({{"t", "1"}, {"c", it->text}})})},
                            {"stime", timeLabel(it->time, now)}}));
    }
    return std::make_pair(static_cast<long long>(t->comments.size()), Value(list));
  }

  // Lets install register exactly the names that handle can dispatch; a call added to the table
  // needs no second list.
  static std::vector<std::string> methods() {
    std::vector<std::string> out;
    for (const auto& [name, fn] : routes()) out.push_back(name);
    return out;
  }

 private:
  using Handler = Value (GroupHub::*)(const InnerCall&, SandboxDatabase&);
  static const std::map<std::string, Handler>& routes() {
    static const std::map<std::string, Handler> kRoutes = {
        {"bbs.getMyJoinGroup", &GroupHub::myJoin},
        {"bbs.getHistoryGroup", &GroupHub::history},
        {"bbs.getCategoryGroup", &GroupHub::byCategory},
        {"bbs.getHotGroup", &GroupHub::hot},
        {"bbs.getFavoriteGroup", &GroupHub::favorite},
        {"bbs.getCategoryList", &GroupHub::categoryList},
        {"bbs.getRandomGroup", &GroupHub::random},
        {"bbs.getInterestingGroups", &GroupHub::interesting},
        {"bbs.getGroupDetail", &GroupHub::detail},
        {"bbs.getGroupMember", &GroupHub::memberPage},
        {"bbs.getNewMsgNum", &GroupHub::newMsgNum},
        {"bbs.joinGroup", &GroupHub::join},
        {"bbs.quitGroup", &GroupHub::quit},
        {"bbs.invite", &GroupHub::invite},
        {"bbs.postBbsBulletin", &GroupHub::postBulletin},
        {"bbs.getTopicList", &GroupHub::topicList},
        {"bbs.getMyCollectList", &GroupHub::myCollects},
        {"bbs.getTopicDetail", &GroupHub::topicDetail},
        {"bbs.getLikeTopicList", &GroupHub::likers},
        {"bbs.getCommentList", &GroupHub::commentPage},
        {"bbs.getTopicCollectList", &GroupHub::collectors},
        {"bbs.reportTopic", &GroupHub::report},
        {"bbs.doCollectTopic", &GroupHub::collect},
        {"bbs.cancelCollectTopic", &GroupHub::uncollect},
        {"bbs.deleteTopic", &GroupHub::deleteOwn},
        {"bbs.adminDeleteGroupTopic", &GroupHub::adminDelete},
    };
    return kRoutes;
  }

  // ---- The world ----

  void ensureWorld(SandboxDatabase& db) {
    // Without the marker built_ stays false and the world stays empty, so the next call looks
    // again and picks up a marker written in between.
    if (built_ || !db.keyedAnswer(0, kSeededKey)) return;
    built_ = true;
    if (auto kept = db.keyedAnswer(0, kStateKey); kept && load(*kept)) return;
    // No world kept yet (or none that reads): the seeded one, kept from now on.
    groups_.clear();
    // load appends as it reads and may have stopped with part of a world in place, so everything
    // is emptied before seeding.
    topics_.clear();
    visits_.clear();
    collects_.clear();
    unread_.clear();
    seedWorld(groups_, topics_, static_cast<std::int64_t>(base::Clock::wallSeconds()));
    // Most recently visited first, the order that detail keeps up.
    visits_[DemoWorld::kDemoUid] = {GroupRoutes::kAdminGid, 104, 110, 115, 120, 130};
    unread_[{DemoWorld::kDemoUid, 104}] = 3;
    unread_[{DemoWorld::kDemoUid, 108}] = 120;
    unread_[{DemoWorld::kDemoUid, 113}] = 1;
    collects_[DemoWorld::kDemoUid] = {GroupRoutes::kFirstTopicId + 1, GroupRoutes::kFirstTopicId + 30,
                                      GroupRoutes::kFirstTopicId + 31};
    // Has the seeded world written by the next save; otherwise a restart would seed again with new
    // times.
    dirty_ = true;
  }

  // The world as the database keeps it.
  std::string state() const {
    auto groups = Array::make(), topics = Array::make(), unread = Array::make();
    for (const auto& g : groups_) groups->push(groupValue(g));
    for (const auto& t : topics_) topics->push(topicValue(t));
    auto visits = Dictionary::make(), collects = Dictionary::make();
    for (const auto& [uid, ids] : visits_) visits->set(std::to_string(uid), idArray(ids));
    for (const auto& [uid, ids] : collects_) collects->set(std::to_string(uid), idArray(ids));
    // The key is a pair, which cannot be a JSON object's key, so each entry becomes a triple of
    // user, group and count. The two maps above have single numbers as keys and are written as
    // objects.
    for (const auto& [key, n] : unread_)
      unread->push(Array::make({static_cast<long long>(key.first), static_cast<long long>(key.second), n}));
    return base::Json::write(Value(Dictionary::make({{"groups", Value(groups)},
                                                     {"topics", Value(topics)},
                                                     {"visits", Value(visits)},
                                                     {"collects", Value(collects)},
                                                     {"unread", Value(unread)}})))
        .value_or("");
  }
  // Appends to the members, so they have to be empty beforehand. Returns false for text that is
  // not a JSON object and for a world without groups, and ensureWorld then seeds a new one.
  bool load(const std::string& text) {
    Value parsed = base::Json::parse(text).value_or(Value());
    if (!parsed.isDictionary()) return false;
    const auto& d = *parsed.dictionaryValue();
    for (const auto& g : *itemsOf(d.get("groups")))
      if (g.isDictionary()) groups_.push_back(groupOf(*g.dictionaryValue()));
    for (const auto& t : *itemsOf(d.get("topics")))
      if (t.isDictionary()) topics_.push_back(topicOf(*t.dictionaryValue()));
    // JSON keys are text, so the user ids written by state are parsed back into numbers here.
    auto byUser = [](const Value& v, std::map<std::int64_t, std::vector<std::int64_t>>& out) {
      if (!v.isDictionary()) return;
      for (const auto& [uid, ids] : *v.dictionaryValue())
        out[base::parseInt64(std::string_view(uid)).value_or(0)] = idsOf(ids);
    };
    byUser(d.get("visits"), visits_);
    byUser(d.get("collects"), collects_);
    for (const auto& entry : *itemsOf(d.get("unread"))) {
      const auto& f = *itemsOf(entry);
      unread_[{f.at(0).intValue(), f.at(1).intValue()}] = f.at(2).intValue();
    }
    return !groups_.empty();
  }
  // Writes what changed; false when the database refused it.
  bool saved(SandboxDatabase& db) {
    // The document is rewritten as a whole, and just when something changed. On failure the flag
    // stays set, so the change remains in memory and the next save tries again. An empty text
    // means that the JSON could not be produced and is not stored.
    if (!dirty_) return true;
    std::string text = state();
    if (text.empty() || !db.setKeyedAnswer(0, kStateKey, text)) return false;
    dirty_ = false;
    return true;
  }
  static Value storeFailure() { return refusal(5000000, "服务器错误"); }

  // The pointer allows changes in place; whoever makes them has to set dirty_ or they are not
  // stored.
  Group* group(std::int64_t gid) {
    for (auto& g : groups_)
      if (g.gid == gid) return &g;
    return nullptr;
  }
  // A deleted topic is treated as missing, and since the handlers look topics up through here they
  // need no test of their own for it.
  Topic* topic(std::int64_t id) {
    for (auto& t : topics_)
      if (t.id == id && !t.deleted) return &t;
    return nullptr;
  }
  static bool isMember(const Group& g, std::int64_t uid) {
    return std::find(g.members.begin(), g.members.end(), uid) != g.members.end();
  }
  int joinedCount(std::int64_t uid) {
    int n = 0;
    for (const auto& g : groups_) n += isMember(g, uid) ? 1 : 0;
    return n;
  }
  std::string host() const { return server_.baseUrl(); }
  std::string groupPic(std::int64_t gid) const {
    return host() + "/pic/s/app/group/team" + std::to_string(gid) + "_160x160.png";
  }
  // A uid outside the demo world still gets a record, with a stock name and gender 0. The stored
  // sex 2 is sent as gender 1 and anything else as 0.
  Value person(std::int64_t uid) const {
    const DemoPerson* p = DemoWorld::person(uid);
    return Dictionary::make({{"uid", std::to_string(uid)},
                             {"name", p ? p->name : "桔瓦用户"},
                             {"gender", p && p->sex == 2 ? 1 : 0},
                             {"logo", DemoWorld::avatarUrl(host(), uid)}});
  }

  // The topics are counted afresh on each use, so no counter has to be kept in step when one is
  // posted or deleted. "join" and "unread_news" describe the viewer, not the group.
  Value groupItem(const Group& g, std::int64_t viewer) {
    long long topicsOf = 0;
    for (const auto& t : topics_) topicsOf += t.gid == g.gid && !t.deleted ? 1 : 0;
    auto unread = unread_.find({viewer, g.gid});
    return Dictionary::make({{"gid", std::to_string(g.gid)},
                             {"name", g.name},
                             {"pic", groupPic(g.gid)},
                             {"detail", g.detail},
                             {"pnum", static_cast<long long>(g.members.size())},
                             {"topic_num", topicsOf},
                             {"unread_news", unread == unread_.end() ? 0LL : unread->second},
                             {"join", isMember(g, viewer) ? 1 : 0},
                             {"flag", g.flag}});
  }
  Value groupInfo(const Group& g, std::int64_t viewer) {
    Value item = groupItem(g, viewer);
    // A reference to the dictionary that item holds, so the changes below show in the returned
    // value. Member count, topic count and join flag were numbers in groupItem and become text
    // here.
    auto info = item.dictionaryValue();
    info->set("type", kCategoryNames[g.cateid - 1]);
    info->set("pnum", std::to_string(g.members.size()));
    info->set("topic_num", std::to_string(info->get("topic_num").intValue()));
    info->set("join", isMember(g, viewer) ? "1" : "0");
    info->set("is_admin", g.admins.count(viewer) ? "1" : "0");
    return item;
  }
  template <class Pick>
  Value groupList(std::int64_t viewer, Pick pick, std::size_t start = 0, std::size_t n = 1000) {
    auto list = Array::make();
    std::size_t seen = 0;
    for (const auto& g : groups_) {
      if (!pick(g)) continue;
      // Counts matching groups alone: with start 2 the first two matches see 0 and 1 and are
      // skipped, and the third is the first one listed. An n of 0 ends the loop with an empty
      // list.
      if (seen++ < start) continue;
      if (list->count() >= n) break;
      list->push(groupItem(g, viewer));
    }
    return Value(list);
  }
  // Keeps the order of the ids, which matters for the visit history, and drops ids that no group
  // has.
  Value groupsById(const std::vector<std::int64_t>& ids, std::int64_t viewer) {
    auto list = Array::make();
    for (auto id : ids)
      if (Group* g = group(id)) list->push(groupItem(*g, viewer));
    return Value(list);
  }
  // Lets a caller ask about another user; a missing or unreadable id falls back to the caller.
  std::int64_t viewerOr(const InnerCall& call, const char* key) {
    auto id = idArg(call, key);
    return id ? *id : call.uid;
  }

  // ---- Group calls ----

  Value myJoin(const InnerCall& call, SandboxDatabase&) {
    std::int64_t fuid = viewerOr(call, "fuid");
    // The groups are chosen by fuid's membership, while the "join" flag in each item is the
    // caller's own.
    return ok({{"group_list", groupList(call.uid, [&](const Group& g) { return isMember(g, fuid); })}});
  }
  Value history(const InnerCall& call, SandboxDatabase&) {
    // Looking up a user without visits creates an empty list, which changes no answer and is not
    // marked for saving.
    return ok({{"group_list", groupsById(visits_[viewerOr(call, "fuid")], call.uid)}});
  }
  Value byCategory(const InnerCall& call, SandboxDatabase&) {
    auto cate = idArg(call, "cateid");
    auto start = pageArg(call, "start", 0), num = pageArg(call, "num", 10);
    if (!cate || !start || !num) return badArgument();
    return ok(
        {{"group_list", groupList(
                            call.uid, [&](const Group& g) { return g.cateid == *cate; }, *start, *num)}});
  }
  std::vector<const Group*> byMembers() {
    std::vector<const Group*> sorted;
    for (const auto& g : groups_) sorted.push_back(&g);
    // Largest first; groups of equal size keep the order of groups_, so repeated calls agree. The
    // pointers are for use within the same call.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Group* a, const Group* b) { return a->members.size() > b->members.size(); });
    return sorted;
  }
  Value hotList(std::int64_t viewer) {
    auto list = Array::make();
    for (const Group* g : byMembers())
      if (list->count() < 10) list->push(groupItem(*g, viewer));
    return Value(list);
  }
  Value favoriteList(std::int64_t viewer) {
    // Leaves out the groups the viewer is already in, which hotList does not.
    return groupList(viewer, [&](const Group& g) { return !isMember(g, viewer) && g.flag == 3; });
  }
  Value hot(const InnerCall& call, SandboxDatabase&) { return ok({{"group_list", hotList(call.uid)}}); }
  Value favorite(const InnerCall& call, SandboxDatabase&) {
    return ok({{"group_list", favoriteList(call.uid)}});
  }
  Value interesting(const InnerCall& call, SandboxDatabase&) {
    return ok({{"hot", hotList(call.uid)},
               {"favorite", favoriteList(call.uid)},
               {"history", groupsById(visits_[call.uid], call.uid)}});
  }
  Value categoryList(const InnerCall& call, SandboxDatabase&) {
    auto categories = Array::make();
    for (int c = 0; c < GroupRoutes::kCategories; ++c)
      categories->push(
          Dictionary::make({{"cateid", std::to_string(c + 1)},
                            {"name", kCategoryNames[c]},
                            {"detail", kCategoryDetails[c]},
                            {"pic", host() + "/pic/s/app/group/cate" + std::to_string(c + 1) + "_60x60.png"},
                            {"type", c == GroupRoutes::kCategories - 1 ? "favorite" : "normal"}}));
    auto recommended = Array::make();
    // Walks from the largest group down and stops at three that the caller has not joined; there
    // may be fewer.
    for (const Group* g : byMembers()) {
      if (recommended->count() == 3) break;
      if (isMember(*g, call.uid)) continue;
      recommended->push(Dictionary::make({{"gid", std::to_string(g->gid)},
                                          {"pic", groupPic(g->gid)},
                                          {"pnum", std::to_string(g->members.size())}}));
    }
    long long mygroup = 0;
    for (const auto& [key, n] : unread_)
      if (key.first == call.uid) mygroup += n;
    // "first" is "1" for a caller who is in no group at all.
    return ok(
        {{"first", joinedCount(call.uid) == 0 ? "1" : "0"},
         {"category_list", Value(categories)},
         {"recommand_group", Value(recommended)},
         {"unread_news", Dictionary::make({{"mygroup", mygroup}, {"mycollect", collectUnread(call.uid)}})}});
  }
  long long collectUnread(std::int64_t uid) {
    // Derived from the number of collected topics and not stored: three or more count as 2 unread,
    // fewer as 0. The demo user is seeded with three and so starts at 2.
    return static_cast<long long>(collects_[uid].size() > 2 ? 2 : 0);
  }
  Value random(const InnerCall& call, SandboxDatabase&) {
    auto list = Array::make();
    // Each call starts 12 groups further on, whoever makes it. With 40 groups the starts are 0,
    // 12, 24, 36 and then 48 % 40 = 8.
    std::size_t from = (randomRound_++ * 12) % groups_.size();
    for (std::size_t k = 0; k < groups_.size() && list->count() < 12; ++k) {
      const Group& g = groups_[(from + k) % groups_.size()];
      // Leaves out the groups already joined and the two that join refuses, so that what is
      // offered can be joined.
      if (isMember(g, call.uid) || g.gid == GroupRoutes::kInviteOnlyGid || g.gid == GroupRoutes::kBannedGid)
        continue;
      list->push(
          Dictionary::make({{"gid", std::to_string(g.gid)}, {"name", g.name}, {"pic", groupPic(g.gid)}}));
    }
    return ok({{"rgroup", Value(list)}});
  }
  Value detail(const InnerCall& call, SandboxDatabase&) {
    auto gid = idArg(call, "gid");
    Group* g = gid ? group(*gid) : nullptr;
    if (!g) return refusal(40004, "小组不存在");
    auto& seen = visits_[call.uid];
    // Removing before inserting keeps each group once in the history and moves it to the front.
    seen.erase(std::remove(seen.begin(), seen.end(), g->gid), seen.end());
    seen.insert(seen.begin(), g->gid);
    // Opening a group marks its news as read. This comes before groupInfo is built, so the answer
    // already shows 0 unread.
    unread_.erase({call.uid, g->gid});
    dirty_ = true;
    auto notices = Array::make();
    for (auto it = g->bulletins.rbegin(); it != g->bulletins.rend(); ++it) notices->push(*it);
    return ok({{"ginfo", groupInfo(*g, call.uid)}, {"bulletin_list", Value(notices)}});
  }
  Value memberPage(const InnerCall& call, SandboxDatabase&) {
    // The paging arguments are parsed early but judged after the group, so an unknown group is
    // reported first when both are wrong.
    auto gid = idArg(call, "gid");
    auto start = pageArg(call, "start", 0), num = pageArg(call, "num", 10);
    Group* g = gid ? group(*gid) : nullptr;
    if (!g) return refusal(40004, "小组不存在");
    if (!start || !num) return badArgument();
    auto list = Array::make();
    // `start` is a place in joining order. A start past the end gives an empty list and no error.
    for (std::size_t k = *start; k < g->members.size() && list->count() < static_cast<std::size_t>(*num);
         ++k) {
      std::int64_t uid = g->members[k];
      const DemoPerson* p = DemoWorld::person(uid);
      Value m = person(uid);
      auto d = m.dictionaryValue();
      d->set("logo90", DemoWorld::avatarUrl(host(), uid));
      d->set("is_admin", g->admins.count(uid) ? 1 : 0);
      d->set("isfriend", uid == call.uid ? 1 : 0);
      d->set("online", p ? p->online : 0);
      d->set("stat", p ? p->state : "");
      list->push(m);
    }
    return ok({{"ginfo", groupInfo(*g, call.uid)}, {"list", Value(list)}});
  }
  // Unread news of joined groups and of collected topics are summed separately, and "total" is
  // their sum.
  Value newMsgNum(const InnerCall& call, SandboxDatabase&) {
    long long join = 0;
    for (const auto& [key, n] : unread_)
      if (key.first == call.uid) join += n;
    long long collect = collectUnread(call.uid);
    return ok(
        {{"total", join + collect}, {"msgnum", Dictionary::make({{"join", join}, {"collect", collect}})}});
  }
  Value join(const InnerCall& call, SandboxDatabase&) {
    bool malformed = false;
    auto ids = idList(call.arg("gids"), &malformed);
    if (ids.empty() || malformed) return badArgument();
    // Each id is checked before a member is added, so the request joins all of the groups or none.
    // This loop also guarantees that the group(id) calls below do not return null.
    for (auto id : ids)
      if (!group(id)) return refusal(40004, "小组不存在");
    for (auto id : ids) {
      if (id == GroupRoutes::kInviteOnlyGid) return refusal(400012, "这个小组只接受邀请加入");
      if (id == GroupRoutes::kBannedGid) return refusal(400013, "你已被管理员移出这个小组，暂时不能再加入");
    }
    // Groups the caller is already in do not count towards the limit, so asking for them again is
    // accepted even when it has been reached.
    int adding = 0;
    for (auto id : ids) adding += isMember(*group(id), call.uid) ? 0 : 1;
    if (joinedCount(call.uid) + adding > GroupRoutes::kJoinLimit) return refusal(40009, "加入的小组已达上限");
    // Membership is tested again for each id as it is handled, so an id given twice adds the
    // caller once.
    for (auto id : ids)
      if (Group* g = group(id); !isMember(*g, call.uid)) g->members.push_back(call.uid);
    dirty_ = true;
    return Dictionary::make({{"ret", 1}});
  }
  Value quit(const InnerCall& call, SandboxDatabase&) {
    bool malformed = false;
    auto ids = idList(call.arg("gids"), &malformed);
    auto fuid = idArg(call, "fuid");
    std::string admin = call.arg("admin");
    // "admin" has to be present as "0" or "1"; no default is assumed.
    if (ids.empty() || malformed || !fuid || (admin != "0" && admin != "1")) return badArgument();
    for (auto id : ids) {
      Group* g = group(id);
      if (!g) return refusal(40004, "小组不存在");
      // With "1" the caller must be an administrator of the group and the person removed must not
      // be one. With "0" people can remove only themselves. The conditional covers the whole `||`
      // expression, and all groups pass before the first is changed.
      if (admin == "1" ? !g->admins.count(call.uid) || g->admins.count(*fuid) : *fuid != call.uid)
        return refusal(40003, "没有权限");
    }
    for (auto id : ids) {
      Group* g = group(id);
      // Membership, administrator right and unread count go together; a leftover unread entry
      // would still be added up by newMsgNum.
      g->members.erase(std::remove(g->members.begin(), g->members.end(), *fuid), g->members.end());
      g->admins.erase(*fuid);
      unread_.erase({*fuid, id});
    }
    dirty_ = true;
    return Dictionary::make({{"ret", 1}});
  }
  Value invite(const InnerCall& call, SandboxDatabase&) {
    auto gid = idArg(call, "gid");
    bool malformed = false;
    idList(call.arg("uids"), &malformed);
    if (!gid || !group(*gid) || malformed) return badArgument();
    return Dictionary::make({{"ret", 1}});
  }
  Value postBulletin(const InnerCall& call, SandboxDatabase&) {
    auto gid = idArg(call, "gid");
    Group* g = gid ? group(*gid) : nullptr;
    if (!g) return refusal(40004, "小组不存在");
    if (!g->admins.count(call.uid)) return refusal(40003, "只有管理员可以发公告");
    std::string text = call.arg("content");
    // The size is in bytes: Chinese characters take three each in UTF-8, so 300 allows about 100
    // of them.
    if (text.size() > 300) return refusal(40005, "公告太长了");
    g->bulletins.push_back(text);
    dirty_ = true;
    return Dictionary::make({{"ret", 1}});
  }

  // ---- Topics ----

  Value commentValue(std::int64_t uid, const std::string& text) const {
    Value c = person(uid);
    c.dictionaryValue()->set("content", Array::make({Dictionary::make({{"t", "1"}, {"c", text}})}));
    return c;
  }
  Value topicItem(const Topic& t, std::int64_t viewer, SandboxDatabase& db) {
    std::string gid = std::to_string(t.gid), id = std::to_string(t.id);
    Value author = person(t.uid);
    Group* g = group(t.gid);
    // The author's right is looked up at each use, so it follows changes in the group even for old
    // topics.
    author.dictionaryValue()->set("is_admin", g && g->admins.count(t.uid) ? 1 : 0);
    auto latest = Array::make();
    // The newest three, latest first, whether they are comments or replies; "cnum" still counts
    // all of them.
    for (auto it = t.comments.rbegin(); it != t.comments.rend() && latest->count() < 3; ++it)
      latest->push(commentValue(it->uid, it->text));
    Value item = Dictionary::make({{"topicid", id},
                                   {"gid", gid},
                                   {"user", author},
                                   {"unread_news", 0},
                                   {"post_time", t.postTime},
                                   {"content", Array::make({Dictionary::make({{"t", "1"}, {"c", t.text}})})},
                                   {"image", Array::make()},
                                   {"pic", ""},
                                   {"cnum", static_cast<long long>(t.comments.size())},
                                   {"upnum", t.baseLikes + db.likeCount("topic", gid, id)},
                                   {"like_flag", db.liked(viewer, "topic", gid, id)},
                                   {"comment_list", Value(latest)}});
    // Runs last so that the topic's own "image" and "pic" replace the empty defaults above, and
    // "audio" is added where there is one.
    if (t.extra)
      for (const auto& [key, value] : *t.extra) item.dictionaryValue()->set(key, value);
    return item;
  }
  Value topicList(const InnerCall& call, SandboxDatabase& db) {
    auto gid = idArg(call, "gid");
    auto start = pageArg(call, "start", 0), num = pageArg(call, "num", 20);
    std::string type = call.arg("type");
    if (!gid || !group(*gid)) return refusal(40004, "小组不存在");
    // The length is tested first, so type[0] is read only when there is a character.
    if (!start || !num || type.size() != 1 || type[0] < '1' || type[0] > '4') return badArgument();
    std::vector<const Topic*> picked;
    const auto now = static_cast<std::int64_t>(base::Clock::wallSeconds());
    // Type 4 narrows the choice to the last 24 hours and is then sorted like type 3, by hotness.
    for (const auto& t : topics_)
      if (t.gid == *gid && !t.deleted && (type != "4" || now - t.postTime < 86400)) picked.push_back(&t);
    // A comment weighs as much as two likes: 5 seeded likes, 4 comments and 2 likes in the
    // database give 5 + 8 + 2 = 15.
    auto hotness = [&](const Topic* t) {
      return t->baseLikes + static_cast<long long>(t->comments.size()) * 2 +
             db.likeCount("topic", std::to_string(t->gid), std::to_string(t->id));
    };
    // Stable, so topics with equal hotness or equal reply time stay in the order of posting,
    // oldest first.
    std::stable_sort(picked.begin(), picked.end(), [&](const Topic* a, const Topic* b) {
      if (type == "1") return a->replyTime > b->replyTime;
      // Posted in the same second: the later post first.
      if (type == "2") return a->postTime != b->postTime ? a->postTime > b->postTime : a->id > b->id;
      return hotness(a) > hotness(b);
    });
    auto list = Array::make();
    for (std::size_t k = *start; k < picked.size() && list->count() < static_cast<std::size_t>(*num); ++k)
      list->push(topicItem(*picked[k], call.uid, db));
    return ok({{"topic_list", Value(list)}});
  }
  Value myCollects(const InnerCall& call, SandboxDatabase& db) {
    auto start = pageArg(call, "start", 0), num = pageArg(call, "num", 20);
    if (!start || !num) return badArgument();
    auto list = Array::make();
    const auto& mine = collects_[call.uid];
    for (std::size_t k = *start; k < mine.size() && list->count() < static_cast<std::size_t>(*num); ++k)
      if (const Topic* t = topic(mine[k])) list->push(topicItem(*t, call.uid, db));
    return ok({{"list", Value(list)}});
  }
  // Null stands for an unreadable id as well as for an unknown or deleted topic, so callers answer
  // all three alike.
  Topic* topicArg(const InnerCall& call) {
    auto id = idArg(call, "topicid");
    return id ? topic(*id) : nullptr;
  }
  Value topicDetail(const InnerCall& call, SandboxDatabase& db) {
    auto id = idArg(call, "topicid");
    if (!id) return badArgument();
    Topic* t = topic(*id);
    // A deleted topic is an ordinary answer that says so.
    if (!t) return Dictionary::make({{"ret", 1}, {"data", Dictionary::make({{"errno", "40003"}})}});
    // The page's own fields: the author, the likers, the collectors' count and
    // what the viewer has done and may do.
    Value item = topicItem(*t, call.uid, db);
    auto d = item.dictionaryValue();
    d->set("author", d->get("user"));
    auto likersOf = Array::make();
    // Likes are asked for person by person among the demo people, so this list can be shorter than
    // "upnum", which also includes the seeded number.
    for (const auto& m : DemoWorld::people())
      if (db.liked(m.person.uid, "topic", std::to_string(t->gid), std::to_string(t->id)))
        likersOf->push(person(m.person.uid));
    d->set("list", Value(likersOf));
    long long collectnum = 0;
    // Each list holds a topic at most once, so the sum is the number of people who collected it.
    for (const auto& [uid, ids] : collects_) collectnum += std::count(ids.begin(), ids.end(), t->id);
    d->set("collectnum", collectnum);
    const auto& mine = collects_[call.uid];
    d->set("collect_flag", std::find(mine.begin(), mine.end(), t->id) != mine.end() ? 1 : 0);
    Group* g = group(t->gid);
    d->set("is_admin", g && g->admins.count(call.uid) ? 1 : 0);
    // A topic without a voice clip has an empty "audio".
    if (!d->contains("audio")) d->set("audio", Array::make());
    return Dictionary::make({{"ret", 1}, {"data", item}});
  }
  Value likers(const InnerCall& call, SandboxDatabase& db) {
    Topic* t = topicArg(call);
    if (!t) return refusal(40003, "话题不存在");
    auto list = Array::make();
    for (const auto& m : DemoWorld::people()) {
      // The like is looked up first, so records are built just for those who gave one.
      if (!db.liked(m.person.uid, "topic", std::to_string(t->gid), std::to_string(t->id))) continue;
      Value p = person(m.person.uid);
      auto d = p.dictionaryValue();
      d->set("logo90", DemoWorld::avatarUrl(host(), m.person.uid));
      d->set("isfriend", db.areFriends(call.uid, m.person.uid) ? 1 : 0);
      d->set("is_admin", 0);
      d->set("online", m.person.online);
      d->set("state", m.person.state);
      list->push(p);
    }
    return ok({{"like_user", Value(list)}});
  }
  // The comments in the order the page shows them: the newest comment on the topic
  // first, each followed by the replies in its thread in the order of writing.
  static std::vector<const Comment*> threaded(const Topic& t) {
    // Follows `source` upwards to the comment that began the thread. A parent that cannot be found
    // makes the comment reached so far the root, and the hop limit ends the walk should sources
    // ever form a circle.
    auto rootOf = [&](const Comment& c) {
      const Comment* at = &c;
      for (std::size_t hops = 0; at->source != 0 && hops < t.comments.size(); ++hops) {
        auto up = std::find_if(t.comments.begin(), t.comments.end(),
                               [&](const Comment& o) { return o.id == at->source; });
        if (up == t.comments.end()) break;
        at = &*up;
      }
      return at;
    };
    std::vector<const Comment*> out;
    // Take comments 1, 2, 3, then 4 answering 1 and 5 answering 3. Going backwards, 5 and 4 are no
    // roots and are skipped; 3 is listed with 5, then 2, then 1 with 4, which gives 3, 5, 2, 1, 4.
    // Comments are compared by address, so the pointers must refer into t.comments itself.
    for (auto it = t.comments.rbegin(); it != t.comments.rend(); ++it) {
      if (rootOf(*it) != &*it) continue;
      out.push_back(&*it);
      for (const auto& reply : t.comments)
        if (&reply != &*it && rootOf(reply) == &*it) out.push_back(&reply);
    }
    return out;
  }
  Value commentPage(const InnerCall& call, SandboxDatabase&) {
    Topic* t = topicArg(call);
    auto start = pageArg(call, "start", 0), num = pageArg(call, "num", 20);
    if (!t) return refusal(40003, "话题不存在");
    if (!start || !num) return badArgument();
    // The threads are laid out before the page is cut, so `start` counts places in the displayed
    // order and a page may begin in the middle of a thread.
    auto shown = threaded(*t);
    auto list = Array::make();
    for (std::size_t k = *start; k < shown.size() && list->count() < static_cast<std::size_t>(*num); ++k) {
      const Comment& c = *shown[k];
      list->push(
          Dictionary::make({{"comment_id", std::to_string(c.id)},
                            {"source_comment_id", std::to_string(c.source)},
                            {"comment_time", c.time},
                            {"user", person(c.uid)},
                            {"content", Array::make({Dictionary::make({{"t", "1"}, {"c", c.text}})})}}));
    }
    return ok({{"comment_list", Value(list)}});
  }
  Value collectors(const InnerCall& call, SandboxDatabase&) {
    Topic* t = topicArg(call);
    auto start = pageArg(call, "start", 0), num = pageArg(call, "num", 20);
    if (!t) return refusal(40003, "话题不存在");
    if (!start || !num) return badArgument();
    std::vector<std::int64_t> who;
    // The map is sorted by uid, so the collectors come in that order and not by when they
    // collected.
    for (const auto& [uid, ids] : collects_)
      if (std::find(ids.begin(), ids.end(), t->id) != ids.end()) who.push_back(uid);
    auto list = Array::make();
    for (std::size_t k = *start; k < who.size() && list->count() < static_cast<std::size_t>(*num); ++k)
      list->push(person(who[k]));
    return ok({{"list", Value(list)}});
  }
  Value report(const InnerCall& call, SandboxDatabase&) {
    if (!topicArg(call)) return refusal(40003, "话题不存在");
    return Dictionary::make({{"ret", 1}, {"msg", "举报成功"}});
  }
  Value collect(const InnerCall& call, SandboxDatabase&) {
    Topic* t = topicArg(call);
    if (!t) return refusal(40003, "话题不存在");
    auto& mine = collects_[call.uid];
    // The newest goes to the front. Collecting again keeps the old place and is answered as a
    // success.
    if (std::find(mine.begin(), mine.end(), t->id) == mine.end()) mine.insert(mine.begin(), t->id);
    dirty_ = true;
    return Dictionary::make({{"ret", 1}});
  }
  Value uncollect(const InnerCall& call, SandboxDatabase&) {
    // Works on the id alone and not through topicArg, so a topic deleted in the meantime can still
    // be taken off the list.
    auto id = idArg(call, "topicid");
    if (!id) return badArgument();
    auto& mine = collects_[call.uid];
    mine.erase(std::remove(mine.begin(), mine.end(), *id), mine.end());
    dirty_ = true;
    return Dictionary::make({{"ret", 1}});
  }
  Value deleteOwn(const InnerCall& call, SandboxDatabase&) {
    Topic* t = topicArg(call);
    if (!t) return refusal(40003, "话题不存在");
    if (t->uid != call.uid) return refusal(40003, "没有权限");
    // Flagged and not erased: erasing would shorten topics_, and the next new topic would get an
    // id already in use.
    t->deleted = true;
    dirty_ = true;
    return Dictionary::make({{"ret", 1}});
  }
  Value adminDelete(const InnerCall& call, SandboxDatabase&) {
    Topic* t = topicArg(call);
    if (!t) return refusal(40003, "话题不存在");
    Group* g = group(t->gid);
    // The caller has to be an administrator of the topic's own group and name themselves in
    // "fuid"; a missing "fuid" compares unequal and is refused.
    if (!g || !g->admins.count(call.uid) || idArg(call, "fuid") != call.uid)
      return refusal(40003, "没有权限");
    t->deleted = true;
    dirty_ = true;
    return Dictionary::make({{"ret", 1}});
  }

  // Not owned; the server must outlive the hub.
  SandboxServer& server_;
  // Guards all the members below.
  std::mutex mutex_;
  // Set before the world is loaded or seeded, so this happens once in a hub's life.
  bool built_ = false;
  bool dirty_ = false;  // changed since the database last kept it
  std::vector<Group> groups_;
  // Grows at the end and never shrinks after the world is built; topic ids depend on that.
  std::vector<Topic> topics_;
  // By user, the visited groups with the latest first and without repeats.
  std::map<std::int64_t, std::vector<std::int64_t>> visits_;
  // By user, the collected topics with the latest first; ids of deleted topics may remain.
  std::map<std::int64_t, std::vector<std::int64_t>> collects_;
  // Keyed by user and group. An entry is erased on reading or leaving, and a missing one counts as
  // 0.
  std::map<std::pair<std::int64_t, std::int64_t>, long long> unread_;
  // Not part of the kept document, so the rotation begins at 0 again with each new hub.
  std::size_t randomRound_ = 0;
};

}  // namespace

// Stores the marker alone. The world itself is made by the first hub call that finds it.
bool GroupRoutes::seed(SandboxDatabase& db) { return db.keepKeyedAnswer(0, kSeededKey, "1"); }

namespace {

// Each server's world, for groupItems.
std::mutex hubsMutex;
// Weak pointers, so the registry does not keep a hub alive: the handlers on the server own it, and
// it goes when they do. Access requires hubsMutex.
std::map<const SandboxServer*, std::weak_ptr<GroupHub>>& hubs() {
  static std::map<const SandboxServer*, std::weak_ptr<GroupHub>> all;
  return all;
}

// Null when the server has no hub or its hub is gone. The shared pointer returned keeps the hub
// alive while the caller uses it, after the registry's lock is released.
std::shared_ptr<GroupHub> hubOf(SandboxServer& server) {
  std::lock_guard lock(hubsMutex);
  auto it = hubs().find(&server);
  return it == hubs().end() ? nullptr : it->second.lock();
}

}  // namespace

void GroupRoutes::install(SandboxServer& server) {
  auto hub = std::make_shared<GroupHub>(server);
  {
    std::lock_guard lock(hubsMutex);
    // Assigning replaces an expired entry left by an earlier server at the same address.
    hubs()[&server] = hub;
  }
  // Each handler holds a share of the hub and its own copy of the method name, which it passes on
  // for the dispatch.
  for (const auto& method : GroupHub::methods())
    server.addInnerRoute(method, [hub, method](const InnerCall& call, SandboxDatabase& db) {
      return hub->handle(method, call, db);
    });
  // The posting calls go through the same hub, so a new topic is visible to the list calls at once
  // and under the same lock.
  GroupPostRoutes::install(
      server, {[hub](const NewTopic& t, SandboxDatabase& db) { return hub->addTopic(t, db); },
               [hub](const NewComment& c, SandboxDatabase& db) { return hub->addComment(c, db); }});
}

// A server without a hub gives an empty array, so callers can go through the result either way.
base::Value GroupRoutes::groupItems(SandboxServer& server, std::int64_t viewer, const GroupPick& pick) {
  auto hub = hubOf(server);
  return hub ? hub->items(server.database(), viewer, pick) : Value(Array::make());
}

std::optional<GroupRoutes::SeededTopic> GroupRoutes::seededTopicBy(std::int64_t uid) {
  // Seeded once with a `now` of 0, as none of the times is used. It needs neither a server nor a
  // database, and it does not see topics posted, deleted or renamed groups in a hub; ids and texts
  // match the hub's because both come from seedWorld.
  static const auto kWorld = [] {
    std::pair<std::vector<Group>, std::vector<Topic>> world;
    seedWorld(world.first, world.second, 0);
    return world;
  }();
  for (const auto& t : kWorld.second) {
    // Searches the administrator's group alone and returns the first, that is the most recent,
    // seeded topic by this person.
    if (t.uid != uid || t.gid != kAdminGid) continue;
    SeededTopic out{t.id, t.gid, t.uid, {}, t.text, {}, t.baseLikes};
    for (const auto& g : kWorld.first)
      if (g.gid == t.gid) out.groupName = g.name;
    for (const auto& picture : *itemsOf(t.extra->get("image"))) out.pictures.push_back(textOf(picture));
    return out;
  }
  return std::nullopt;
}

// Asks for all groups as this user sees them and counts the set "join" flags, so it follows the
// same membership test as the list calls.
long long GroupRoutes::joinedCount(SandboxServer& server, std::int64_t uid) {
  Value groups = groupItems(server, uid, [](std::int64_t, const std::string&) { return true; });
  long long n = 0;
  for (const auto& item : *itemsOf(groups)) n += item.dictionaryValue()->get("join").intValue() == 1 ? 1 : 0;
  return n;
}

void GroupRoutes::refreshFeedItem(SandboxServer& server, base::Dictionary& item) {
  const Value& id = item.get("topic_id");
  // The id may be stored as text or as a number; both are brought to text and parsed in one place.
  auto topicid =
      base::parseInt64(id.isString() ? std::string(id.stringValue()) : std::to_string(id.intValue()));
  auto hub = hubOf(server);
  if (!topicid || !hub) return;
  auto comments = hub->feedComments(server.database(), *topicid);
  // An unreadable id, a server without a hub and an unknown or deleted topic all leave the item as
  // it was, with the counts and comments it already had.
  if (!comments) return;
  item.set("cnum", comments->first);
  item.set("comments", comments->second);
}

}  // namespace sandbox
