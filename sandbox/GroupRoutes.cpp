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
#include "platform/base/Strings.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/GroupPostRoutes.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxDatabase.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

constexpr const char* kSeededKey = "bbs.world";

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

struct Topic {
  std::int64_t id = 0;
  std::int64_t gid = 0;
  std::int64_t uid = 0;
  std::string text;
  std::int64_t postTime = 0;
  std::int64_t replyTime = 0;
  int baseLikes = 0;
  bool deleted = false;
  std::vector<std::pair<std::int64_t, std::string>> comments;  // author, text; oldest first
  base::DictionaryRef extra;                                   // posted pictures and voice
};

struct Group {
  std::int64_t gid = 0;
  std::string name;
  int cateid = 1;
  std::string detail;
  int flag = 0;
  std::vector<std::int64_t> members;  // in joining order, administrators first
  std::set<std::int64_t> admins;
  std::vector<std::string> bulletins;
};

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
  if (!base::isDigits(text) || text.size() > 4) return std::nullopt;
  int v = std::stoi(text);
  if (v > 1000) return std::nullopt;
  return v;
}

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

class GroupHub {
 public:
  explicit GroupHub(SandboxServer& server) : server_(server) {}

  Value handle(const std::string& method, const InnerCall& call, SandboxDatabase& db) {
    if (call.uid == 0) return notSignedIn();
    std::lock_guard lock(mutex_);
    ensureWorld(db);
    auto route = routes().find(method);
    return route == routes().end() ? badArgument() : (this->*(route->second))(call, db);
  }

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
    t.id = GroupRoutes::kFirstTopicId + static_cast<std::int64_t>(topics_.size());
    t.gid = posted.gid;
    t.uid = posted.uid;
    t.text = posted.text;
    t.postTime = t.replyTime = static_cast<std::int64_t>(base::Clock::wallSeconds());
    t.extra = posted.extra;
    topics_.push_back(std::move(t));
    return Dictionary::make({{"ret", 1}, {"data", topicItem(topics_.back(), posted.uid, db)}});
  }
  Value addComment(const GroupRoutes::NewComment& posted, SandboxDatabase& db) {
    std::lock_guard lock(mutex_);
    ensureWorld(db);
    Topic* t = topic(posted.topicid);
    if (!t || t->gid != posted.gid) return refusal(40003, "话题不存在");
    t->comments.push_back({posted.uid, posted.text});
    t->replyTime = static_cast<std::int64_t>(base::Clock::wallSeconds());
    return Dictionary::make({{"ret", 1}});
  }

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
    if (built_ || !db.keyedAnswer(0, kSeededKey)) return;
    built_ = true;
    std::vector<std::int64_t> people;
    for (const auto& m : DemoWorld::people())
      if (m.person.uid != DemoWorld::kDemoUid && m.person.uid != DemoWorld::kPeerUid &&
          m.group != DemoWorld::Group::PublicAccount)
        people.push_back(m.person.uid);
    const std::set<std::int64_t> demoJoined = {GroupRoutes::kAdminGid, 104, 108, 113, GroupRoutes::kBigGid};
    for (int i = 0; i < GroupRoutes::kGroups; ++i) {
      Group g;
      g.gid = i == GroupRoutes::kGroups - 1 ? GroupRoutes::kBigGid : GroupRoutes::kAdminGid + i;
      g.name = std::string(kGroupWords[i % 20]) + kGroupSuffixes[(i / 20) % 3];
      g.cateid = i % (GroupRoutes::kCategories - 1) + 1;
      g.detail = i % 9 == 4 ? "" : "喜欢" + std::string(kGroupWords[i % 20]) + "的朋友都来这里聊聊吧。";
      g.flag = i % 4;
      std::size_t count =
          g.gid == GroupRoutes::kAdminGid ? GroupRoutes::kAdminGroupMembers - 1 : 3 + (i * 7) % 30;
      if (g.gid == GroupRoutes::kAdminGid) {
        g.members.push_back(DemoWorld::kDemoUid);
        g.admins = {DemoWorld::kDemoUid, GroupRoutes::kCoAdminUid};
        g.members.push_back(GroupRoutes::kCoAdminUid);
        for (std::size_t k = 0; g.members.size() < GroupRoutes::kAdminGroupMembers && k < people.size(); ++k)
          if (people[k] != GroupRoutes::kCoAdminUid) g.members.push_back(people[k]);
      } else {
        for (std::size_t k = 0; k < count; ++k) g.members.push_back(people[(i * 5 + k) % people.size()]);
        g.admins = {g.members.front()};
        if (demoJoined.count(g.gid)) g.members.push_back(DemoWorld::kDemoUid);
      }
      if (i % 3 == 0) g.bulletins.push_back("欢迎新朋友，发帖前先看看置顶哦");
      groups_.push_back(std::move(g));
    }
    visits_[DemoWorld::kDemoUid] = {GroupRoutes::kAdminGid, 104, 110, 115, 120, 130};
    unread_[{DemoWorld::kDemoUid, 104}] = 3;
    unread_[{DemoWorld::kDemoUid, 108}] = 120;
    unread_[{DemoWorld::kDemoUid, 113}] = 1;
    const auto now = static_cast<std::int64_t>(base::Clock::wallSeconds());
    for (int k = 0; k < GroupRoutes::kTopics; ++k) {
      Topic t;
      t.id = GroupRoutes::kFirstTopicId + k;
      static const std::int64_t kTopicGroups[] = {104, 108, 113, GroupRoutes::kBigGid, 120};
      t.gid = k < 25 ? GroupRoutes::kAdminGid : kTopicGroups[k % 5];
      Group* g = group(t.gid);
      t.uid = g->members[(k * 3) % g->members.size()];
      t.text = std::string(kTopicTexts[k % 6]) + " #" + std::to_string(k + 1);
      t.postTime = now - 3600LL * (k * 2 + 1);
      t.baseLikes = (k * 7) % 13;
      for (int c = 0; c < k % 6; ++c)
        t.comments.push_back(
            {g->members[(k + c + 1) % g->members.size()], "说得好 " + std::to_string(c + 1)});
      t.replyTime = t.comments.empty() ? t.postTime : now - 600LL * ((k * 11) % 40);
      topics_.push_back(std::move(t));
    }
    collects_[DemoWorld::kDemoUid] = {GroupRoutes::kFirstTopicId + 1, GroupRoutes::kFirstTopicId + 30,
                                      GroupRoutes::kFirstTopicId + 31};
  }

  Group* group(std::int64_t gid) {
    for (auto& g : groups_)
      if (g.gid == gid) return &g;
    return nullptr;
  }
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
  Value person(std::int64_t uid) const {
    const DemoPerson* p = DemoWorld::person(uid);
    return Dictionary::make({{"uid", std::to_string(uid)},
                             {"name", p ? p->name : "桔瓦用户"},
                             {"gender", p && p->sex == 2 ? 1 : 0},
                             {"logo", DemoWorld::avatarUrl(host(), uid)}});
  }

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
      if (seen++ < start) continue;
      if (list->count() >= n) break;
      list->push(groupItem(g, viewer));
    }
    return Value(list);
  }
  Value groupsById(const std::vector<std::int64_t>& ids, std::int64_t viewer) {
    auto list = Array::make();
    for (auto id : ids)
      if (Group* g = group(id)) list->push(groupItem(*g, viewer));
    return Value(list);
  }
  std::int64_t viewerOr(const InnerCall& call, const char* key) {
    auto id = idArg(call, key);
    return id ? *id : call.uid;
  }

  // ---- Group calls ----

  Value myJoin(const InnerCall& call, SandboxDatabase&) {
    std::int64_t fuid = viewerOr(call, "fuid");
    return ok({{"group_list", groupList(call.uid, [&](const Group& g) { return isMember(g, fuid); })}});
  }
  Value history(const InnerCall& call, SandboxDatabase&) {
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
    return ok(
        {{"first", joinedCount(call.uid) == 0 ? "1" : "0"},
         {"category_list", Value(categories)},
         {"recommand_group", Value(recommended)},
         {"unread_news", Dictionary::make({{"mygroup", mygroup}, {"mycollect", collectUnread(call.uid)}})}});
  }
  long long collectUnread(std::int64_t uid) {
    return static_cast<long long>(collects_[uid].size() > 2 ? 2 : 0);
  }
  Value random(const InnerCall& call, SandboxDatabase&) {
    auto list = Array::make();
    std::size_t from = (randomRound_++ * 12) % groups_.size();
    for (std::size_t k = 0; k < groups_.size() && list->count() < 12; ++k) {
      const Group& g = groups_[(from + k) % groups_.size()];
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
    seen.erase(std::remove(seen.begin(), seen.end(), g->gid), seen.end());
    seen.insert(seen.begin(), g->gid);
    unread_.erase({call.uid, g->gid});
    auto notices = Array::make();
    for (auto it = g->bulletins.rbegin(); it != g->bulletins.rend(); ++it) notices->push(*it);
    return ok({{"ginfo", groupInfo(*g, call.uid)}, {"bulletin_list", Value(notices)}});
  }
  Value memberPage(const InnerCall& call, SandboxDatabase&) {
    auto gid = idArg(call, "gid");
    auto start = pageArg(call, "start", 0), num = pageArg(call, "num", 10);
    Group* g = gid ? group(*gid) : nullptr;
    if (!g) return refusal(40004, "小组不存在");
    if (!start || !num) return badArgument();
    auto list = Array::make();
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
    for (auto id : ids)
      if (!group(id)) return refusal(40004, "小组不存在");
    for (auto id : ids) {
      if (id == GroupRoutes::kInviteOnlyGid) return refusal(400012, "这个小组只接受邀请加入");
      if (id == GroupRoutes::kBannedGid) return refusal(400013, "你已被管理员移出这个小组，暂时不能再加入");
    }
    int adding = 0;
    for (auto id : ids) adding += isMember(*group(id), call.uid) ? 0 : 1;
    if (joinedCount(call.uid) + adding > GroupRoutes::kJoinLimit) return refusal(40009, "加入的小组已达上限");
    for (auto id : ids)
      if (Group* g = group(id); !isMember(*g, call.uid)) g->members.push_back(call.uid);
    return Dictionary::make({{"ret", 1}});
  }
  Value quit(const InnerCall& call, SandboxDatabase&) {
    bool malformed = false;
    auto ids = idList(call.arg("gids"), &malformed);
    auto fuid = idArg(call, "fuid");
    std::string admin = call.arg("admin");
    if (ids.empty() || malformed || !fuid || (admin != "0" && admin != "1")) return badArgument();
    for (auto id : ids) {
      Group* g = group(id);
      if (!g) return refusal(40004, "小组不存在");
      if (admin == "1" ? !g->admins.count(call.uid) || g->admins.count(*fuid) : *fuid != call.uid)
        return refusal(40003, "没有权限");
    }
    for (auto id : ids) {
      Group* g = group(id);
      g->members.erase(std::remove(g->members.begin(), g->members.end(), *fuid), g->members.end());
      g->admins.erase(*fuid);
      unread_.erase({*fuid, id});
    }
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
    if (text.size() > 300) return refusal(40005, "公告太长了");
    g->bulletins.push_back(text);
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
    author.dictionaryValue()->set("is_admin", g && g->admins.count(t.uid) ? 1 : 0);
    auto latest = Array::make();
    for (auto it = t.comments.rbegin(); it != t.comments.rend() && latest->count() < 3; ++it)
      latest->push(commentValue(it->first, it->second));
    auto images = Array::make();
    if (t.id % 4 == 0)
      for (int k = 0; k < 1 + static_cast<int>(t.id % 3); ++k)
        images->push(host() + "/pic/s/f/zozododo3/photo/t" + id + "_" + std::to_string(k) + "_640x480.png");
    Value item = Dictionary::make({{"topicid", id},
                                   {"gid", gid},
                                   {"user", author},
                                   {"unread_news", 0},
                                   {"post_time", t.postTime},
                                   {"content", Array::make({Dictionary::make({{"t", "1"}, {"c", t.text}})})},
                                   {"image", Value(images)},
                                   {"pic", images->empty() ? Value("") : images->at(0)},
                                   {"cnum", static_cast<long long>(t.comments.size())},
                                   {"upnum", t.baseLikes + db.likeCount("topic", gid, id)},
                                   {"like_flag", db.liked(viewer, "topic", gid, id)},
                                   {"comment_list", Value(latest)}});
    if (t.extra)
      for (const auto& [key, value] : *t.extra) item.dictionaryValue()->set(key, value);
    return item;
  }
  Value topicList(const InnerCall& call, SandboxDatabase& db) {
    auto gid = idArg(call, "gid");
    auto start = pageArg(call, "start", 0), num = pageArg(call, "num", 20);
    std::string type = call.arg("type");
    if (!gid || !group(*gid)) return refusal(40004, "小组不存在");
    if (!start || !num || type.size() != 1 || type[0] < '1' || type[0] > '4') return badArgument();
    std::vector<const Topic*> picked;
    const auto now = static_cast<std::int64_t>(base::Clock::wallSeconds());
    for (const auto& t : topics_)
      if (t.gid == *gid && !t.deleted && (type != "4" || now - t.postTime < 86400)) picked.push_back(&t);
    auto hotness = [&](const Topic* t) {
      return t->baseLikes + static_cast<long long>(t->comments.size()) * 2 +
             db.likeCount("topic", std::to_string(t->gid), std::to_string(t->id));
    };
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
    for (const auto& m : DemoWorld::people())
      if (db.liked(m.person.uid, "topic", std::to_string(t->gid), std::to_string(t->id)))
        likersOf->push(person(m.person.uid));
    d->set("list", Value(likersOf));
    long long collectnum = 0;
    for (const auto& [uid, ids] : collects_) collectnum += std::count(ids.begin(), ids.end(), t->id);
    d->set("collectnum", collectnum);
    const auto& mine = collects_[call.uid];
    d->set("collect_flag", std::find(mine.begin(), mine.end(), t->id) != mine.end() ? 1 : 0);
    Group* g = group(t->gid);
    d->set("is_admin", g && g->admins.count(call.uid) ? 1 : 0);
    d->set("audio", Array::make());
    return Dictionary::make({{"ret", 1}, {"data", item}});
  }
  Value likers(const InnerCall& call, SandboxDatabase& db) {
    Topic* t = topicArg(call);
    if (!t) return refusal(40003, "话题不存在");
    auto list = Array::make();
    for (const auto& m : DemoWorld::people()) {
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
  Value commentPage(const InnerCall& call, SandboxDatabase&) {
    Topic* t = topicArg(call);
    auto start = pageArg(call, "start", 0), num = pageArg(call, "num", 20);
    if (!t) return refusal(40003, "话题不存在");
    if (!start || !num) return badArgument();
    auto list = Array::make();
    for (std::size_t k = *start; k < t->comments.size() && list->count() < static_cast<std::size_t>(*num);
         ++k) {
      std::size_t index = t->comments.size() - 1 - k;
      const auto& [uid, text] = t->comments[index];
      // Ids and times follow the order of writing.
      list->push(Dictionary::make(
          {{"comment_id", std::to_string(t->id * 1000 + static_cast<std::int64_t>(index) + 1)},
           {"source_comment_id", "0"},
           {"comment_time", t->postTime + 60 * static_cast<std::int64_t>(index + 1)},
           {"user", person(uid)},
           {"content", Array::make({Dictionary::make({{"t", "1"}, {"c", text}})})}}));
    }
    return ok({{"comment_list", Value(list)}});
  }
  Value collectors(const InnerCall& call, SandboxDatabase&) {
    Topic* t = topicArg(call);
    auto start = pageArg(call, "start", 0), num = pageArg(call, "num", 20);
    if (!t) return refusal(40003, "话题不存在");
    if (!start || !num) return badArgument();
    std::vector<std::int64_t> who;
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
    if (std::find(mine.begin(), mine.end(), t->id) == mine.end()) mine.insert(mine.begin(), t->id);
    return Dictionary::make({{"ret", 1}});
  }
  Value uncollect(const InnerCall& call, SandboxDatabase&) {
    auto id = idArg(call, "topicid");
    if (!id) return badArgument();
    auto& mine = collects_[call.uid];
    mine.erase(std::remove(mine.begin(), mine.end(), *id), mine.end());
    return Dictionary::make({{"ret", 1}});
  }
  Value deleteOwn(const InnerCall& call, SandboxDatabase&) {
    Topic* t = topicArg(call);
    if (!t) return refusal(40003, "话题不存在");
    if (t->uid != call.uid) return refusal(40003, "没有权限");
    t->deleted = true;
    return Dictionary::make({{"ret", 1}});
  }
  Value adminDelete(const InnerCall& call, SandboxDatabase&) {
    Topic* t = topicArg(call);
    if (!t) return refusal(40003, "话题不存在");
    Group* g = group(t->gid);
    if (!g || !g->admins.count(call.uid) || idArg(call, "fuid") != call.uid)
      return refusal(40003, "没有权限");
    t->deleted = true;
    return Dictionary::make({{"ret", 1}});
  }

  SandboxServer& server_;
  std::mutex mutex_;
  bool built_ = false;
  std::vector<Group> groups_;
  std::vector<Topic> topics_;
  std::map<std::int64_t, std::vector<std::int64_t>> visits_;
  std::map<std::int64_t, std::vector<std::int64_t>> collects_;
  std::map<std::pair<std::int64_t, std::int64_t>, long long> unread_;
  std::size_t randomRound_ = 0;
};

}  // namespace

bool GroupRoutes::seed(SandboxDatabase& db) { return db.keepKeyedAnswer(0, kSeededKey, "1"); }

namespace {

// Each server's world, for groupItems.
std::mutex hubsMutex;
std::map<const SandboxServer*, std::weak_ptr<GroupHub>>& hubs() {
  static std::map<const SandboxServer*, std::weak_ptr<GroupHub>> all;
  return all;
}

}  // namespace

void GroupRoutes::install(SandboxServer& server) {
  auto hub = std::make_shared<GroupHub>(server);
  {
    std::lock_guard lock(hubsMutex);
    hubs()[&server] = hub;
  }
  for (const auto& method : GroupHub::methods())
    server.addInnerRoute(method, [hub, method](const InnerCall& call, SandboxDatabase& db) {
      return hub->handle(method, call, db);
    });
  GroupPostRoutes::install(
      server, {[hub](const NewTopic& t, SandboxDatabase& db) { return hub->addTopic(t, db); },
               [hub](const NewComment& c, SandboxDatabase& db) { return hub->addComment(c, db); }});
}

base::Value GroupRoutes::groupItems(SandboxServer& server, std::int64_t viewer, const GroupPick& pick) {
  std::shared_ptr<GroupHub> hub;
  {
    std::lock_guard lock(hubsMutex);
    auto it = hubs().find(&server);
    if (it != hubs().end()) hub = it->second.lock();
  }
  return hub ? hub->items(server.database(), viewer, pick) : Value(Array::make());
}

}  // namespace sandbox
