/*
 * Answers the sandbox's requests for repastes, record lists, diary pages, friend requests and item
 * deletions, through handlers that RepasteRoutes::install registers on the server. The repastes
 * are a fixed list built once in memory. What users do to them is kept as "deleted", "share" and
 * "vote" marks in the database, so lookups go through find or findSource, which hide deleted ones.
 * A repaste has two ids: its own, for its page, paging and deletion, and its source's surpid, for
 * votes, shares and likes. A handler answers with ret 1 and its data, or with what
 * SandboxServer::errorAnswer builds.
 */
#include "sandbox/RepasteRoutes.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/ProfileRoutes.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// A whole positive decimal id; nothing for any other text.
std::optional<std::int64_t> idArg(const InnerCall& call, const std::string& key) {
  std::string text = call.arg(key);
  std::int64_t v = 0;
  // from_chars takes neither leading blanks nor a plus sign, and the check of `end` refuses
  // trailing text: "12" gives 12, while "12a", " 12", "0", "-3" and a number beyond 64 bits give
  // nothing.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v <= 0) return std::nullopt;
  return v;
}

// Integer fields of a parsed feed item, whether written as numbers or as text.
struct ItemFields {
  explicit ItemFields(const base::Value& v) : dict(v.dictionaryValue()) {}
  // Any other kind of value, or an item that is no dictionary, reads as 0. The diary page compares
  // the result with 2 and with ids above 0, so such an item never matches there.
  std::int64_t integer(const char* key) const {
    if (!dict) return 0;
    const base::Value& v = dict->get(key);
    if (v.isString()) return base::toInt64(v.stringValue());
    return v.isNumber() ? v.intValue() : 0;
  }
  base::DictionaryRef dict;
};

base::Value ok() { return base::Value(base::Dictionary::make({{"ret", 1}})); }

// Deletes the user's feed items whose `field` is the id given under `arg`.
InnerHandler feedDeletion(const char* arg, const char* field) {
  // Both names are captured as bare pointers and must outlive the handler; install passes string
  // literals, which do.
  return [arg, field](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto id = idArg(call, arg);
    if (!id) return SandboxServer::errorAnswer(1, std::string("参数错误: ") + arg);
    // The database also compares the item's fuid with the caller, so someone else's item stays and
    // counts as 0 removed, just like an id that does not exist. A failed statement comes back as
    // nothing and is answered apart from that.
    auto removed = db.removeFeedItems(field, std::to_string(*id), call.uid);
    if (!removed) return SandboxServer::errorAnswer(500, "数据库错误");
    if (*removed == 0) return SandboxServer::errorAnswer(RepasteRoutes::kNotOwnErrno, "内容不存在或无权删除");
    return ok();
  };
}

// ---- The repaste world ----

// A repaste: a re-share by `owner` of the source repaste `surpid`, first shared by `suid`.
struct Repaste {
  // Key of the "deleted" mark and of paging by last id.
  std::int64_t id;
  std::int64_t owner;
  std::int64_t suid;
  // Key of the "share" and "vote" marks and of likes; the ids of the opinions are derived from it
  // too.
  std::int64_t surpid;
  int type;
  // Orders the hot list, and the detail page adds 12 to it for vnum.
  int rpnum;
  bool picture;
  std::string title;
  std::string intro;
  std::vector<std::string> tags;
};

// Gives an empty string, not null, for a uid that DemoWorld does not know, so callers can append
// the result directly.
const char* nameOf(std::int64_t uid) {
  const DemoPerson* person = DemoWorld::person(uid);
  return person ? person->name : "";
}

// The list is built on the first call, which C++ runs once even with several threads, and is const
// afterwards. The pointers that find, findSource and the row lists hand out therefore stay valid.
const std::vector<Repaste>& repastes() {
  static const std::vector<Repaste> all = [] {
    const char* titles[] = {"周末去哪儿：城郊十条徒步路线", "一分钟看懂今年的新能源车",
                            "家常红烧肉的三个小窍门",       "老照片里的城市记忆",
                            "程序员的一天是怎样度过的",     "猫为什么喜欢纸箱",
                            "一部被低估的老电影",           "早餐吃什么最健康？"};
    const char* intros[] = {"山路、溪水和一顿好吃的农家饭，带上朋友出发吧。\n",
                            "续航、充电、价格，一张表说清楚。",
                            "火候和糖色是关键，最后收汁别着急。",
                            "从胡同到高楼，三十年的变化都在这里。",
                            "写代码、开会、改需求，还有下午茶。",
                            "科学家说，这和安全感有关。",
                            "当年没人看好，如今却成了经典。",
                            "营养师给出的一周早餐建议，简单易做。"};
    // Read with i % 8 like the titles and intros, so the three arrays must keep eight entries
    // each.
    const int types[] = {1, 2, 3, 4, 40, 20, 30, 5};
    const std::vector<std::string> opinions = {
        "说得好",           "支持",     "有道理",   "学到了", "转走了", "不敢苟同", "哈哈哈", "收藏",
        "太长不看但顶一下", "同意楼主", "期待后续", "真实",   "涨知识", "好文",     "mark",   "赞",
        "再看一遍"};
    std::vector<Repaste> out;
    for (int i = 0; i < 26; ++i) {
      Repaste r;
      r.id = 5001 + i;
      // Every fifth repaste, from i = 2 on, belongs to 10001: ids 5003, 5008, 5013, 5018 and 5023.
      // The others go to 10002 + i % 5, so i = 4 gives 10006.
      r.owner = i % 5 == 2 ? 10001 : 10002 + i % 5;
      // The shift by 2 keeps the first sharer different from the owner: i = 0 has owner 10002 and
      // suid 10004.
      r.suid = 10002 + (i + 2) % 5;
      r.surpid = 9001 + i;
      r.type = types[i % 8];
      // Runs from 3 to 42 without a repeat, because 7 and 40 share no factor and i stays below 40:
      // i = 5 gives 38, i = 6 gives 5.
      r.rpnum = 3 + (i * 7) % 40;
      r.picture = i % 3 != 1;
      r.title = titles[i % 8];
      r.intro = intros[i % 8];
      // The first repaste gets 17 opinions, the whole list once; the others get 3 to 7.
      int n = i == 0 ? 17 : 3 + i % 5;
      // Starts at opinion i and wraps round: i = 16 takes four, at indexes 16, 0, 1 and 2.
      for (int t = 0; t < n; ++t) r.tags.push_back(opinions[(i + t) % opinions.size()]);
      out.push_back(r);
    }
    return out;
  }();
  return all;
}

// Null for an unknown id and for a deleted repaste alike. The deletion mark is kept under uid 0,
// so it hides the repaste from all users while the seeded list stays as it is.
const Repaste* find(std::int64_t id, SandboxDatabase& db) {
  if (db.hasRepasteMark("deleted", 0, id)) return nullptr;
  for (const auto& r : repastes())
    if (r.id == id) return &r;
  return nullptr;
}

// The same lookup by source id. Each surpid occurs once in the seeded list, so there is at most
// one match.
const Repaste* findSource(std::int64_t surpid, SandboxDatabase& db) {
  for (const auto& r : repastes())
    if (r.surpid == surpid && !db.hasRepasteMark("deleted", 0, r.id)) return &r;
  return nullptr;
}

// `host`: this server's address, in place of FeedWorld::kHost.
base::Value listItem(const Repaste& r, const std::string& host) {
  char time[32];
  // A made-up but repeatable time derived from the id: day 1 to 28, hour 8 to 19. Id 5001 gives
  // "12-18 17:27".
  std::snprintf(time, sizeof time, "12-%02d %02d:%02d", 1 + (int)(r.id % 28), 8 + (int)(r.id % 12),
                (int)(r.id * 7 % 60));
  std::string thumb = r.picture ? host + "/pic/s/f/zozododo3/photo/rp" + std::to_string(r.id) + "_160x120.png"
                                : std::string();
  return base::Value(base::Dictionary::make({{"id", std::to_string(r.id)},
                                             {"title", r.title},
                                             {"strctime", std::string(time)},
                                             {"category", r.type},
                                             {"type", r.type},
                                             {"thumbimg", thumb},
                                             {"intro", r.intro},
                                             {"friend_name", nameOf(r.owner)},
                                             {"friend_uid", std::to_string(r.owner)},
                                             {"rpnum", r.rpnum}}));
}

// Tells three cases apart: 0 for an absent id or "0", the id itself, and nothing for malformed
// text, which the caller refuses.
std::optional<std::int64_t> optionalId(const InnerCall& call, const std::string& key) {
  std::string text = call.arg(key);
  if (text.empty() || text == "0") return 0;
  return idArg(call, key);
}

// A page of `rows` (already in order) from `start`; "total" counts them all.
base::Value page(const std::vector<const Repaste*>& rows, std::size_t start, std::size_t n,
                 const std::string& host) {
  auto list = base::Array::make();
  // A start past the end gives an empty list with the full total, not an error.
  for (std::size_t i = start; i < rows.size() && i < start + n; ++i) list->push(listItem(*rows[i], host));
  return base::Value(base::Dictionary::make(
      {{"ret", 1}, {"replists", list}, {"total", static_cast<std::int64_t>(rows.size())}}));
}

std::string html(const Repaste& r) {
  // The page names the first sharer, not the owner, and links to the article by surpid.
  return "<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=320\"></head>"
         "<body style=\"font-family:sans-serif;margin:12px;color:#333\"><h3>" +
         r.title + "</h3><p style=\"color:#999;font-size:12px\">" + nameOf(r.suid) + " 首发</p><p>" +
         r.intro + "</p><p><a href=\"http://www.tavelo.test/article/" + std::to_string(r.surpid) +
         "\">阅读原文</a></p><p><a href=\"extern://application.open=https://www.tavelo.test/app\">"
         "在浏览器中打开</a></p></body></html>";
}

// A diary as its page shows it: the owner's posted diaries first, then the diary
// items of the signed-in user's feed.
std::string diaryHtml(const std::string& title, const std::string& text) {
  return "<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=320\"></head>"
         "<body style=\"font-family:sans-serif;margin:12px;color:#333\"><h3>" +
         title + "</h3><p>" + text + "</p></body></html>";
}

void installDiaryPage(SandboxServer& server) {
  server.addInnerRoute("/diary/view.php", [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto fuid = idArg(call, "fuid");
    auto did = idArg(call, "did");
    if (!fuid || !did) return SandboxServer::errorAnswer(1, "参数错误: fuid/did");
    std::optional<std::string> page;
    for (const auto& d : db.diariesOf(*fuid)) {
      if (d.id != *did) continue;
      // A refusal ends the request, so a diary refused here is not looked up in the feed
      // afterwards.
      if (auto refusal = ProfileRoutes::diaryRefusal(db, d, call.uid, call.arg("password"))) return *refusal;
      page = diaryHtml(d.title, d.content);
    }
    // With a page already found the loop runs over an empty list and the feed is not read.
    // Otherwise the scan goes newest first and does not stop at a match, so of two matching items
    // the older one is shown.
    for (const auto& row : page ? std::vector<FeedItemRow>{} : db.feedPage(call.uid, 0, 0, 100000)) {
      // Text that does not parse becomes an empty value, whose fields read as 0, and is passed
      // over.
      ItemFields read(base::Json::parse(row.json).value_or({}));
      // A match also proves that read.dict is set, since integer gives 0 without one; the two
      // reads below depend on that.
      if (read.integer("ntype") == 2 && read.integer("id") == *did && read.integer("fuid") == *fuid)
        page = diaryHtml(std::string(read.dict->get("title").stringValue()),
                         std::string(read.dict->get("intro").stringValue()));
    }
    if (!page) return SandboxServer::errorAnswer(4003, "日记不存在或无权查看");
    std::string id = std::to_string(*did);
    return base::Value(base::Dictionary::make({{"ret", 1},
                                               {"content", *page},
                                               {"did", id},
                                               {"fuid", std::to_string(*fuid)},
                                               {"zan", db.liked(call.uid, "praise", "2", id) ? "1" : "0"}}));
  });
}

// The records of a user, newest first, 20 from `start`: what the user's profile
// counts (ProfileRoutes::recordsOf).
void installRecordList(SandboxServer& server) {
  // The handler keeps the server by reference, so the server must outlive it.
  server.addInnerRoute(
      "Record.getList", [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
        if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
        auto fuid = idArg(call, "fuid");
        std::int64_t start = base::toInt64(call.arg("start"));
        if (!fuid || start < 0) return SandboxServer::errorAnswer(1, "参数错误: fuid/start");
        auto all = ProfileRoutes::recordsOf(server, db, *fuid, call.uid);
        auto news = base::Array::make();
        for (auto k = static_cast<std::size_t>(start); k < all.size() && news->count() < 20; ++k)
          news->push(all[k]);
        // With 45 records, start 20 sends 20 and 40 < 45 says there is more; start 40 sends 5 and
        // 45 < 45 does not.
        bool more = static_cast<std::size_t>(start) + news->count() < all.size();
        return base::Value(base::Dictionary::make(
            {{"ret", 1}, {"news", news}, {"hasmore", more ? 1 : 0}, {"sign", "records"}}));
      });
}

// Friend requests: each id must name another user who is not a friend yet.
void installFriendRequests(SandboxServer& server) {
  // The handler only checks the ids and writes nothing to the database; the first id that fails
  // decides the answer.
  server.addInnerRoute("friend.addMoreFriend", [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    std::string list = call.arg("touid");
    if (list.empty()) return SandboxServer::errorAnswer(1, "参数错误: touid");
    auto friends = db.friendsOf(call.uid);
    // Running while at <= size makes a trailing comma count: "10002," gives "10002" and then an
    // empty entry, which is refused. Without a further comma, find's npos is cut to the size and
    // `at` ends up beyond it.
    for (std::size_t at = 0; at <= list.size();) {
      std::size_t end = std::min(list.find(',', at), list.size());
      std::string one = list.substr(at, end - at);
      std::int64_t uid = base::toInt64(one);
      // The digit test comes before the lookup, so text such as "12x" is refused whatever number
      // toInt64 made of it.
      if (one.empty() || one.find_first_not_of("0123456789") != std::string::npos || !db.userById(uid) ||
          uid == call.uid)
        return SandboxServer::errorAnswer(RepasteRoutes::kNoSuchUserErrno, "用户不存在");
      for (const auto& f : friends)
        if (f.uid == uid)
          return SandboxServer::errorAnswer(RepasteRoutes::kFriendAlreadyErrno, "你们已经是好友了");
      at = end + 1;
    }
    return ok();
  });
}

void installRepastes(SandboxServer& server) {
  // One user's repastes, newest first, paged by the last id; the path as the client
  // writes it, without a leading "/".
  server.addInnerRoute("repaste/index.php",
                       [&server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
                         auto fuid = idArg(call, "fuid");
                         auto last = optionalId(call, "lasturpid");
                         if (!fuid) return SandboxServer::errorAnswer(1, "参数错误: fuid");
                         if (!last) return SandboxServer::errorAnswer(1, "参数错误: lasturpid");
                         std::vector<const Repaste*> rows;
                         // The seeded ids ascend, so walking backwards gives newest first. For
                         // owner 10001 and lasturpid 5018 the rows are 5013, 5008 and 5003, less
                         // the deleted ones.
                         for (auto it = repastes().rbegin(); it != repastes().rend(); ++it)
                           if (it->owner == *fuid && (*last == 0 || it->id < *last) && find(it->id, db))
                             rows.push_back(&*it);
                         base::Value answer = page(rows, 0, 20, server.baseUrl());
                         // The count that page adds would cover just the rows below lasturpid
                         // here, not the user's whole list.
                         answer.dictionaryValue()->remove("total");
                         return answer;
                       });
  // Makes the handler for both lists. `friends` is copied, being a parameter that is gone when the
  // handler runs; the server is held by reference.
  auto paged = [&server](bool friends) {
    return [friends, &server](const InnerCall& call, SandboxDatabase& db) -> base::Value {
      std::int64_t start = base::toInt64(call.arg("start"));
      std::int64_t num = base::toInt64(call.arg("num"));
      // Here start is an offset into the list, not an id as in the list above, and a page holds 1
      // to 100 rows.
      if (start < 0 || num <= 0 || num > 100) return SandboxServer::errorAnswer(1, "参数错误: start/num");
      std::vector<const Repaste*> rows;
      // The friends' list leaves out the caller's own repastes; the hot list keeps them.
      for (auto it = repastes().rbegin(); it != repastes().rend(); ++it)
        if (find(it->id, db) && (!friends || it->owner != call.uid)) rows.push_back(&*it);
      if (!friends)
        std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->rpnum > b->rpnum; });
      base::Value answer =
          page(rows, static_cast<std::size_t>(start), static_cast<std::size_t>(num), server.baseUrl());
      // listItem writes the owner into each row; the hot list is sent without it.
      if (!friends)
        for (const auto& item : *answer.dictionaryValue()->get("replists").arrayValue()) {
          item.dictionaryValue()->remove("friend_name");
          item.dictionaryValue()->remove("friend_uid");
        }
      return answer;
    };
  };
  server.addInnerRoute("/repaste/hot.php", paged(false));
  server.addInnerRoute("/repaste/friend.php", paged(true));
  server.addInnerRoute("/repaste/detail.php", [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    auto id = idArg(call, "urpid");
    // A malformed, unknown or deleted id ends in the same answer.
    const Repaste* r = id ? find(*id, db) : nullptr;
    if (!r) return SandboxServer::errorAnswer(4001, "转帖已删除");
    auto tags = base::Array::make();
    // Opinion ids are surpid * 100 plus the position, so 9001 has 900100 to 900116. They stay
    // unique while a repaste has at most 100 opinions.
    for (std::size_t i = 0; i < r->tags.size(); ++i)
      tags->push(base::Value(base::Dictionary::make(
          {{"id", static_cast<std::int64_t>(r->surpid * 100 + static_cast<std::int64_t>(i))},
           {"name", r->tags[i]}})));
    std::string surpid = std::to_string(r->surpid);
    return base::Value(
        base::Dictionary::make({{"ret", 1},
                                {"content", html(*r)},
                                {"title", r->intro},
                                {"suid", std::to_string(r->suid)},
                                {"surpid", surpid},
                                {"newflag", db.hasRepasteMark("share", call.uid, r->surpid) ? "1" : "0"},
                                {"selfliked", db.liked(call.uid, "praise", "1088", surpid) ? "1" : "0"},
                                {"taglist", tags},
                                {"vnum", std::to_string(12 + r->rpnum)}}));
  });
  // An opinion counts once per user and source repaste, and re-shares it.
  server.addInnerRoute(
      "/repaste/tag_submit.php", [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
        // The argument is named urpid but is read as a source id: 9001 is found here, 5001 is not.
        auto surpid = idArg(call, "urpid");
        if (!surpid || !findSource(*surpid, db)) return SandboxServer::errorAnswer(4001, "转帖已删除");
        if (call.arg("tagid").empty() && call.arg("tag").empty())
          return SandboxServer::errorAnswer(1, "观点为空");
        // A second vote by the same user adds no mark and is answered with result "0", still under
        // ret 1. The share mark is set in either case, so a later repaste_submit for this source
        // answers kSharedAlreadyErrno.
        bool counted = db.addRepasteMark("vote", call.uid, *surpid);
        db.addRepasteMark("share", call.uid, *surpid);
        return base::Value(base::Dictionary::make(
            {{"ret", 1}, {"result", base::Dictionary::make({{"result", counted ? "1" : "0"}})}}));
      });
  server.addInnerRoute(
      "/repaste/repaste_submit.php", [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
        auto surpid = idArg(call, "urpid");
        if (!surpid || !findSource(*surpid, db)) return SandboxServer::errorAnswer(4001, "转帖已删除");
        // Adding the mark is also the test for an earlier share: addRepasteMark gives true just
        // when the row is new.
        if (!db.addRepasteMark("share", call.uid, *surpid))
          return SandboxServer::errorAnswer(RepasteRoutes::kSharedAlreadyErrno, "已转过该贴");
        return ok();
      });
}

}  // namespace

void RepasteRoutes::install(SandboxServer& server) {
  // Answers without looking at the session, so it also serves a caller who is not signed in.
  server.addInnerRoute(kPromptMethod, [](const InnerCall&, SandboxDatabase&) {
    return base::Value(
        base::Dictionary::make({{"ret", 1}, {"data", base::Dictionary::make({{"defaultString", kPrompt}})}}));
  });
  // The first name is the request's argument, the second the field of the feed item's JSON that is
  // compared with it.
  server.addInnerRoute("Record.delete", feedDeletion("rid", "rid"));
  server.addInnerRoute("Diary.delete", feedDeletion("did", "id"));
  server.addInnerRoute("Lbs.delete", feedDeletion("wid", "id"));
  // Photos live in no sandbox table of their own: a well-formed id of a signed-in
  // user is accepted.
  server.addInnerRoute("photo.deletePhoto", [](const InnerCall& call, SandboxDatabase&) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    if (!idArg(call, "pid")) return SandboxServer::errorAnswer(1, "参数错误: pid");
    return ok();
  });
  server.addInnerRoute("Repaste.delete", [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto id = idArg(call, "urpid");
    const Repaste* r = id ? find(*id, db) : nullptr;
    // Someone else's repaste gets the same answer as a missing one.
    if (!r || r->owner != call.uid) return SandboxServer::errorAnswer(kNotOwnErrno, "内容不存在或无权删除");
    // Uid 0, not the caller's, because find and findSource look for the mark there.
    db.addRepasteMark("deleted", 0, r->id);
    return ok();
  });
  installRepastes(server);
  installRecordList(server);
  installDiaryPage(server);
  installFriendRequests(server);
}

}  // namespace sandbox
