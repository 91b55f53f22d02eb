/*
 * Answers a client's message centre calls from two sources: rows built afresh from the demo world
 * at each call, and a few small values kept per user in the database. The list handlers build the
 * whole list, let page() cut it at the cursor, and on a newest page also write the marker that
 * brings the matching unread count to zero. Answering a friend request stores the row type the
 * notices list shows from then on. Kept values are read and written under one mutex, which the
 * handlers take and the helpers expect to be held.
 */
#include "sandbox/MessageCenterRoutes.h"

#include <algorithm>
#include <mutex>
#include <tuple>
#include <utility>

#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxDatabase.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// What changes in a user's message centre is kept in the database under the user:
// the answer given to each friend request, the replies that came, the count polls,
// the reminders.
constexpr const char* kPollsKey = "message-centre.polls";
// The unread count as decimal text. While nothing is stored, unreadReplies() supplies the starting
// number.
constexpr const char* kRepliesKey = "message-centre.replies";
// Its presence is what counts: the poll handler tests whether something is stored and does not
// look at the value.
constexpr const char* kRequestsSeenKey = "message-centre.requests-seen";
// A JSON array as text, replaced as a whole by setReminders().
constexpr const char* kRemindersKey = "message-centre.reminders";
// For request 0 the key is "message-centre.answer.sm7101", and its value is the mctype of the
// answer, "30026" for accepted or "30027" for refused.
std::string answerKey(const std::string& smid) { return "message-centre.answer." + smid; }

// Reading and writing a user's state is one step.
std::mutex& stateMutex() {
  // One lock serves all users. It is not recursive, so a helper called under it, such as
  // unreadReplies() or notices(), must not lock again.
  static std::mutex m;
  return m;
}

// The demo world's message centre is the demo user's; everybody else's starts empty.
bool hasDemoCentre(std::int64_t uid) { return uid == DemoWorld::kDemoUid; }

// Replies not yet read: the demo user starts with two; reading the list's newest page
// reads them all.
long long unreadReplies(SandboxDatabase& db, std::int64_t uid) {
  // The default applies only until the first write. After a read has stored "0", the demo user's
  // count starts from 0 and not from 2. The caller holds the state lock when the result feeds a
  // write.
  return base::toInt64(db.keyedAnswer(uid, kRepliesKey).value_or(hasDemoCentre(uid) ? "2" : "0"));
}

// Texts travel as a list of typed pieces; here the list has one piece with the whole text.
base::ArrayRef segments(const std::string& text) {
  return base::Array::make({base::Dictionary::make({{"t", "1"}, {"c", text}})});
}

// Empty text becomes an empty list, not a list with one empty piece.
base::Value intro(const std::string& text) {
  if (text.empty()) return base::Dictionary::make({{"intro", base::Array::make()}});
  return base::Dictionary::make({{"intro", segments(text)}});
}

// Skips the first entry of people() and wraps around the rest. With 31 people the modulus is 30,
// so i = 29 gives entry 30 and i = 30 gives entry 1 again. It needs at least two people, or the
// modulus would be zero. The same i gives the same person, which the request senders rely on.
const DemoPerson* personAt(std::size_t i) {
  const auto& people = DemoWorld::people();
  return &people[1 + i % (people.size() - 1)].person;
}

// An ordinary item of `mctype` from person i, `age` minutes old.
base::Value ordinary(int mctype, std::size_t i, int age, const std::string& title, const std::string& main,
                     const std::string& sub, const std::string& host, double now) {
  const DemoPerson* p = personAt(i);
  const std::string logo = DemoWorld::avatarUrl(host, p->uid);
  // The ctime is whole seconds as text, counted back from now: age 9 gives now - 540. page()
  // parses this text to place the row against the cursor, so a row needs it in this form.
  return base::Dictionary::make({{"ntype", 1},
                                 {"mctype", mctype},
                                 {"ctime", std::to_string(static_cast<long long>(now) - age * 60)},
                                 {"fuid", std::to_string(p->uid)},
                                 {"fname", p->name},
                                 {"flogo", logo},
                                 {"flogo_120", logo},
                                 {"fstar", "0"},
                                 {"rid", std::to_string(900000 + mctype)},
                                 {"title_info", intro(std::string(p->name) + title)},
                                 {"main_info", intro(main)},
                                 {"sub_info", intro(sub)}});
}

// The i-th stranger of the world who takes friend requests without a captcha.
const DemoPerson* strangerAt(std::size_t i) {
  // The list is gathered anew for each call and keeps the order of people(), so one i keeps naming
  // the same stranger.
  std::vector<const DemoPerson*> strangers;
  for (const auto& m : DemoWorld::people())
    if (m.group == DemoWorld::Group::Stranger && m.person.uid != DemoWorld::kGuardedRequestUid)
      strangers.push_back(&m.person);
  // Wraps like personAt(), and falls back to it when no stranger qualifies, which also keeps the
  // modulus from being zero.
  return strangers.empty() ? personAt(i) : strangers[i % strangers.size()];
}

// Group rows are built only for the demo user, so this one friend list is enough to fill their
// "isfriend".
bool isFriendOfDemo(std::int64_t uid) {
  const auto friends = DemoWorld::friendsOfDemo();
  return std::find(friends.begin(), friends.end(), uid) != friends.end();
}

// Every other group item comes from a stranger, whom the row offers to add.
base::Value groupItem(const std::string& ntypename, std::size_t i, int age, const std::string& text,
                      const std::string& host, double now) {
  // The parity of i decides: 10 takes personAt(10), 9 takes strangerAt(9). An even row can still
  // show somebody who is no friend, so "isfriend" below is looked up and not derived from the
  // parity.
  const DemoPerson* p = i % 2 == 0 ? personAt(i) : strangerAt(i);
  auto user = base::Dictionary::make({{"uid", std::to_string(p->uid)},
                                      {"name", p->name},
                                      {"logo90", DemoWorld::avatarUrl(host, p->uid)},
                                      {"star", "0"},
                                      {"isfriend", isFriendOfDemo(p->uid) ? 1 : 0}});
  // The group rows share this one group, and the "gid" in the source part below has to name the
  // same one.
  auto group = base::Dictionary::make(
      {{"gid", "5001"}, {"name", "周末爬山小组"}, {"icon", host + "/pic/group/5001.png"}});
  return base::Dictionary::make(
      {{"ntype", 88},
       {"ntypename", ntypename},
       {"ctime", std::to_string(static_cast<long long>(now) - age * 60)},
       {"user", user},
       {"group", group},
       {"title_info", segments(text)},
       {"content_info", segments("这周六去香山吗？")},
       {"main_info", intro("邀请你加入小组")},
       {"source_content_info",
        base::Dictionary::make(
            {{"intro", segments("原帖：周末爬山")},
             {"image", ntypename == "topic_comment" ? host + "/pic/topic/photo/1.png" : ""},
             {"user", base::Dictionary::make({{"uid", std::to_string(p->uid)}, {"name", p->name}})},
             {"gid", "5001"},
             {"topicid", "7001"}})}});
}

// Builds the messages list, newest first, for the demo user; others get an empty list. It reads
// nothing from the database, so it can run without the state lock. The list has 19 rows: 9
// ordinary ones with who from 0 to 8, then 10 group rows with who from 9 to 18.
base::ArrayRef trends(std::int64_t uid, const std::string& host, double now) {
  auto list = base::Array::make();
  if (!hasDemoCentre(uid)) return list;
  int age = 2;
  std::size_t who = 0;
  // Each row added moves on to the next person and makes the next row 7 minutes older, so ages run
  // 2, 9, 16 and so on to 128. The arguments of a call are evaluated before its body, so a row
  // passed straight to add() still uses the values from before the step. Growing ages keep the
  // list in the order page() needs.
  auto add = [&](base::Value item) {
    list->push(std::move(item));
    age += 7;
    ++who;
  };
  // The private message and the leave-word message are the demo world's two threads.
  auto message = ordinary(30011, who, age, " 给你发了短消息", "上次借你的书看完了吗？", "", host, now);
  // The thread id is set on the finished row, since ordinary() fills only the fields that the rows
  // have in common.
  message.dictionaryValue()->set("mid", "7001");
  add(message);
  auto leave = ordinary(30012, who, age, " 给你留言", "周末一起去爬山吧", "", host, now);
  leave.dictionaryValue()->set("thread_cid", "8001");
  add(leave);
  // Leave-word items answer in the demo leave-word thread; records take comments.
  using Leave = std::tuple<int, const char*, const char*, const char*>;
  for (auto [mctype, title, main, sub] : {Leave{30013, " 给你留言", "好久不见", ""},
                                          Leave{30014, " 回复了你的留言", "最近很忙", "你的留言：在吗"}}) {
    auto item = ordinary(mctype, who, age, title, main, sub, host, now);
    item.dictionaryValue()->set("thread_cid", "8001");
    add(item);
  }
  add(ordinary(30015, who, age, " 发布了新记录", "新买的相机", "", host, now));
  add(ordinary(30016, who, age, " 上传了照片", "海边日落", "", host, now));
  add(ordinary(30018, who, age, " 赞了你的记录", "", "原文：今天天气真好", host, now));
  add(ordinary(30023, who, age, " 送给你一份礼物", "生日快乐", "", host, now));
  add(ordinary(30024, who, age, " 转发了你的记录", "", "原文：周末去哪儿", host, now));
  using Kind = std::pair<const char*, const char*>;
  // The first of these rows has who = 9 and age 65, so the group rows start with a stranger and
  // then alternate.
  for (auto [name, title] :
       {Kind{"topic_comment", " 评论了你的话题"}, Kind{"topic_comment_reply", " 回复了你的评论"},
        Kind{"topic_collect", " 收藏了你的话题"}, Kind{"topic_like", " 赞了你的话题"},
        Kind{"group_bulletin", " 发布了小组公告"}, Kind{"invite", " 邀请你加入小组"},
        Kind{"admin_delete_topic", " 删除了你的话题"}, Kind{"admin_kick_outof_group", " 将你移出了小组"},
        Kind{"topic_at", " 在话题中提到了你"}, Kind{"topic_comment_at", " 在评论中提到了你"}})
    add(groupItem(name, who, age, title, host, now));
  return list;
}

std::int64_t uidAt(std::size_t i) { return personAt(i)->uid; }

// Builds the notices list, newest first: one visitors row, the friend requests, then seven fixed
// rows, 11 in all. With the default page size of 10 the last row falls on a second page. The
// caller holds the state lock, because the answers to the requests are read here.
base::ArrayRef notices(SandboxDatabase& db, std::int64_t uid, const std::string& host, double now) {
  auto list = base::Array::make();
  if (!hasDemoCentre(uid)) return list;
  auto visitors = base::Array::make();
  for (int i = 0; i < MessageCenterRoutes::kVisitors; ++i) {
    // Visitors are people 3 to 10, just before the request senders, who start at 11. The row's own
    // logo below is that of person 3, the first visitor.
    const DemoPerson* p = personAt(static_cast<std::size_t>(i) + 3);
    visitors->push(
        base::Dictionary::make({{"name", p->name}, {"logo120", DemoWorld::avatarUrl(host, p->uid)}}));
  }
  list->push(base::Dictionary::make({{"ntype", 1},
                                     {"mctype", 30020},
                                     {"ctime", std::to_string(static_cast<long long>(now) - 60)},
                                     {"total", static_cast<long long>(MessageCenterRoutes::kVisitors)},
                                     {"logo", DemoWorld::avatarUrl(host, uidAt(3))},
                                     {"visitorslist", visitors}}));
  // The visitors row is 1 minute old. The requests are 3, 8 and 13 minutes old, and the loop
  // leaves age at 18.
  int age = 3;
  for (int i = 0; i < MessageCenterRoutes::kFriendRequests; ++i, age += 5) {
    const std::string smid = MessageCenterRoutes::requestSmid(i);
    auto answered = db.keyedAnswer(uid, answerKey(smid));
    // An answered request stays at its place in the list and changes its type: a stored "30027"
    // makes the row 30027 with the refused text. Without a stored answer it is 30025, still open.
    const int mctype = answered ? static_cast<int>(base::toInt64(*answered)) : 30025;
    const std::string state = mctype == 30026 ? "已同意" : mctype == 30027 ? "已拒绝" : "请求加你为好友";
    // The offset 11 must match the one in requestSender(), or the "fuid" shown in the row would be
    // turned down when the user answers.
    auto item = ordinary(mctype, static_cast<std::size_t>(i) + 11, age, " 请求加你为好友", "你好，我是同事",
                         state, host, now);
    item.dictionaryValue()->set("smid", smid);
    list->push(item);
  }
  // age is raised before it is used, so this row is 23 minutes old and the following ones 28, 33
  // and so on to 53.
  list->push(ordinary(30017, 20, age += 5, " 接受了你的好友请求", "", "", host, now));
  list->push(ordinary(30026, 21, age += 5, " 和你成为了好友", "", "已同意", host, now));
  list->push(ordinary(30027, 22, age += 5, " 的好友请求", "", "已拒绝", host, now));
  list->push(ordinary(30028, 23, age += 5, " 通过通讯录找到了你", "", "", host, now));
  list->push(ordinary(30022, 24, age += 5, " 关注了你", "", "", host, now));
  list->push(ordinary(30019, 25, age += 5, " 生日快到了", "", "", host, now));
  list->push(ordinary(30021, 26, age += 5, " 更新了头像", "", "", host, now));
  return list;
}

// A page of `all` (newest first) before the cursor: "0" or "" is the first page.
base::Value page(const base::ArrayRef& all, const std::string& before, std::int64_t n) {
  // Text that is not a number counts like "0": the page then starts at the newest row.
  auto cursor = base::parseInt64(before);
  auto out = base::Array::make();
  for (const auto& item : *all) {
    auto ctime = base::parseInt64(std::string(item.dictionaryValue()->get("ctime").stringValue()));
    // A client sends the ctime of the last row it holds. Rows of exactly that time are skipped
    // too, so that row does not come twice. A row whose own time cannot be parsed is kept.
    if (cursor && *cursor > 0 && ctime && *ctime >= *cursor) continue;
    // The size is tested after the skip, so n counts rows behind the cursor and not the newer ones
    // passed over.
    if (static_cast<std::int64_t>(out->count()) >= n) break;
    out->push(item);
  }
  return base::Dictionary::make({{"ret", 1}, {"data", out}});
}

// The newest page: what the user sees first, after which the list counts as read.
bool firstPage(const InnerCall& call) {
  // Uses the same test as page(), so the page that marks a list as read is the one that starts at
  // its newest row.
  auto cursor = base::parseInt64(call.arg("before"));
  return !cursor || *cursor <= 0;
}

std::int64_t pageSize(const InnerCall& call) {
  auto n = base::parseInt64(call.arg("n"));
  // A size outside 1 to 50 is replaced and not clamped: 51 gives 10 rows, not 50.
  return n && *n > 0 && *n <= 50 ? *n : 10;
}

base::Value countItem(int type, long long total, const std::string& text, const std::string& logo) {
  // Empty text gives an empty content list, as in intro(). Type 3005 names 3002 as its
  // "mctype_big"; the other types name themselves.
  auto data = base::Dictionary::make({{"content", text.empty() ? base::Array::make() : segments(text)},
                                      {"user", base::Dictionary::make({{"flogo", logo}})},
                                      {"mctype_big", type == 3005 ? 3002 : type}});
  return base::Dictionary::make({{"type", type}, {"total", total}, {"data", data}});
}

}  // namespace

// Requests 0, 1 and 2 are "sm7101", "sm7102" and "sm7103". These ids are part of the stored answer
// keys, so changing the scheme orphans the answers already kept.
std::string MessageCenterRoutes::requestSmid(int i) { return "sm" + std::to_string(7101 + i); }
std::int64_t MessageCenterRoutes::requestSender(int i) { return uidAt(static_cast<std::size_t>(i) + 11); }

// The new list replaces the old one; an empty array clears it. A list that cannot be written as
// JSON is stored as "[]".
void MessageCenterRoutes::setReminders(SandboxServer& server, std::int64_t uid, base::ArrayRef items) {
  std::lock_guard lock(stateMutex());
  server.database().setKeyedAnswer(uid, kRemindersKey, base::Json::write(base::Value(items)).value_or("[]"));
}

// The read and the write stay under one lock, so two replies at once count as two. The first reply
// to a demo user with nothing stored yet writes 3, as the count starts at 2; for somebody else it
// writes 1.
void MessageCenterRoutes::addReply(SandboxServer& server, std::int64_t uid) {
  std::lock_guard lock(stateMutex());
  auto& db = server.database();
  db.setKeyedAnswer(uid, kRepliesKey, std::to_string(unreadReplies(db, uid) + 1));
}

// A user who has not polled yet gives 0.
int MessageCenterRoutes::countPolls(SandboxServer& server, std::int64_t uid) {
  std::lock_guard lock(stateMutex());
  return static_cast<int>(base::toInt64(server.database().keyedAnswer(uid, kPollsKey).value_or("0")));
}

// The reminders differ in their buttons as well as in "oprtype": the first and third can be
// cancelled, while the second offers only the link.
base::ArrayRef MessageCenterRoutes::demoReminders(const std::string& link) {
  auto button = [](const char* name, const char* action, const std::string& target) {
    return base::Dictionary::make({{"name", name}, {"action", action}, {"target", target}});
  };
  return base::Array::make(
      {base::Dictionary::make({{"oprtype", "0"},
                               {"title", "发现新版本"},
                               {"content", "新版本修复了若干问题，是否现在更新？"},
                               {"buttonlist", base::Array::make({button("以后再说", "cancel", ""),
                                                                 button("立即更新", "goto_link", link)})}}),
       base::Dictionary::make({{"oprtype", "3"},
                               {"title", "必须更新"},
                               {"content", "当前版本已停止服务，请更新到最新版本。"},
                               {"buttonlist", base::Array::make({button("立即更新", "goto_link", link)})}}),
       base::Dictionary::make({{"oprtype", "2"},
                               {"title", "给我们评分"},
                               {"content", "喜欢桔瓦网吗？去给我们打个分吧。"},
                               {"buttonlist", base::Array::make({button("不了", "cancel", ""),
                                                                 button("去评分", "goto_link", link)})}})});
}

// The handlers keep a reference to the server, so it must outlive the routes. Each one turns away
// uid 0 before it touches kept state, as that state is filed under the uid.
void MessageCenterRoutes::install(SandboxServer& server) {
  // The counts change only when something changes, as the service's do: a reply
  // arrives (addReply), a list is read (its newest page), a friend request is answered.
  server.addInnerRoute(
      "messageCenter.getNewMsgNumCommon",
      [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
        if (call.uid == 0) return notSignedIn();
        // Held to the end of the handler, so the poll number and the counts belong to one moment.
        std::lock_guard lock(stateMutex());
        const auto polls = base::toInt64(db.keyedAnswer(call.uid, kPollsKey).value_or("0"));
        // Counted before the demo user's path splits off, so countPolls() works for both kinds of
        // user.
        db.setKeyedAnswer(call.uid, kPollsKey, std::to_string(polls + 1));
        const long long replies = unreadReplies(db, call.uid);
        const std::string host = server.baseUrl();
        if (!hasDemoCentre(call.uid))
          return base::Dictionary::make(
              {{"ret", 1},
               {"notices", base::Array::make({countItem(3001, replies, "", ""), countItem(3002, 0, "", ""),
                                              countItem(3005, 0, "", "")})}});
        long long pending = 0;
        // Once the notices list has been opened the count stays 0. Before that it is the number of
        // requests without an answer: 3 at first, 2 after one is accepted or refused.
        if (!db.keyedAnswer(call.uid, kRequestsSeenKey)) {
          pending = kFriendRequests;
          for (int i = 0; i < kFriendRequests; ++i)
            if (db.keyedAnswer(call.uid, answerKey(requestSmid(i)))) --pending;
        }
        auto list =
            base::Array::make({countItem(3001, replies, std::string(personAt(0)->name) + " 回复了你的记录",
                                         DemoWorld::avatarUrl(host, uidAt(0))),
                               countItem(3002, pending, std::string(personAt(11)->name) + " 请求加你为好友",
                                         DemoWorld::avatarUrl(host, uidAt(11))),
                               countItem(3005, kVisitors, "", "")});
        return base::Dictionary::make({{"ret", 1}, {"notices", list}});
      });
  server.addInnerRoute("messageCenter.getTrendsList",
                       [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
                         if (call.uid == 0) return notSignedIn();
                         // A later page leaves the count alone. The lock covers just this write,
                         // since trends() reads no kept state.
                         if (firstPage(call)) {
                           std::lock_guard lock(stateMutex());
                           db.setKeyedAnswer(call.uid, kRepliesKey, "0");
                         }
                         return page(trends(call.uid, server.baseUrl(), base::Clock::wallSeconds()),
                                     call.arg("before"), pageSize(call));
                       });
  server.addInnerRoute("messageCenter.getNoticesList",
                       [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
                         if (call.uid == 0) return notSignedIn();
                         // Unlike in the messages handler, the lock spans building the list,
                         // because notices() reads the stored answers. The marker written here
                         // affects the poll's count, not the rows.
                         std::lock_guard lock(stateMutex());
                         if (firstPage(call)) db.setKeyedAnswer(call.uid, kRequestsSeenKey, "1");
                         return page(notices(db, call.uid, server.baseUrl(), base::Clock::wallSeconds()),
                                     call.arg("before"), pageSize(call));
                       });
  // Only the user a request went to answers it, once.
  auto answerRequest = [](const char* mctype) {
    // Makes the two handlers from one body. The type is a string literal, so the copied pointer
    // stays valid after install() returns.
    return [mctype](const InnerCall& call, SandboxDatabase& db) -> base::Value {
      if (call.uid == 0) return notSignedIn();
      const std::string smid = call.arg("smid");
      std::lock_guard lock(stateMutex());
      // For a user without the demo centre the loop does not run, and the answer is 40030, as for
      // an unknown request.
      for (int i = 0; hasDemoCentre(call.uid) && i < kFriendRequests; ++i) {
        // The id and the sender must belong to the same request: "sm7101" with the sender of
        // "sm7102" matches nothing.
        if (requestSmid(i) != smid || std::to_string(requestSender(i)) != call.arg("fuid")) continue;
        // The test and the write below share one lock, so of two answers sent together one is
        // stored and the other gets 40031.
        if (db.keyedAnswer(call.uid, answerKey(smid))) return SandboxServer::errorAnswer(40031, "请求已处理");
        if (!db.setKeyedAnswer(call.uid, answerKey(smid), mctype))
          return SandboxServer::errorAnswer(2, "保存失败");
        return base::Dictionary::make({{"ret", 1}});
      }
      return SandboxServer::errorAnswer(40030, "好友请求不存在");
    };
  };
  server.addInnerRoute("/friend/acceptfriend.php", answerRequest("30026"));
  server.addInnerRoute("/friend/refusefriend.php", answerRequest("30027"));
  server.addInnerRoute(
      "user.getUserInfo", [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
        if (call.uid == 0) return notSignedIn();
        auto uid = base::parseInt64(call.arg("fuid"));
        if (!uid) return SandboxServer::errorAnswer(1, "参数错误");
        auto users = base::Dictionary::make();
        // An unknown uid is no error: the answer is ret 1 with an empty "userlist". A found user
        // is filed under the uid as text.
        if (auto u = db.userById(*uid))
          users->set(std::to_string(*uid),
                     base::Dictionary::make({{"fuid", std::to_string(*uid)},
                                             {"fname", u->name},
                                             {"flogo", DemoWorld::avatarUrl(server.baseUrl(), *uid)}}));
        return base::Dictionary::make({{"ret", 1}, {"userlist", users}});
      });
  server.addInnerRoute("opRemind.getRemind", [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return notSignedIn();
    std::lock_guard lock(stateMutex());
    // Stays an empty array when nothing is kept or the kept text is no array, so the client finds
    // a list either way. Reading does not clear the reminders; they come again at the next call.
    base::Value data = base::Array::make();
    if (auto kept = db.keyedAnswer(call.uid, kRemindersKey))
      if (auto items = base::Json::parse(*kept); items && items->isArray()) data = *items;
    return base::Dictionary::make({{"ret", 1}, {"data", data}});
  });
}

}  // namespace sandbox
