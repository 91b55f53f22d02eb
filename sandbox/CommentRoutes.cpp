/*
 * Answers the inner calls that list and post comments, reply to them, forward things and list
 * forwards. Each handler turns away a call whose uid is 0, checks that its ids are digits, then
 * reads or writes through the database handed to it with the call, so nothing is kept here between
 * calls. Comments and their replies share one table: a main comment has thread 0 and a reply
 * carries the id of its main comment. The listing handlers cut a page out of the full row list,
 * turn its rows into dictionaries and add totals counted before the cut.
 */
#include "sandbox/CommentRoutes.h"

#include <algorithm>
#include <charconv>
#include <regex>

#include "platform/base/Clock.h"
#include "platform/base/Strings.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Array;
using base::Dictionary;
using base::Value;

// Reads leading digits only: "12ab" gives 12, while "", "abc" or a value too large for long long
// leaves the fallback. Callers that must refuse such input check isDigits first.
long long number(const std::string& s, long long fallback = 0) {
  long long v = fallback;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

Value badArguments() { return SandboxServer::errorAnswer(1, "参数错误"); }

std::int64_t now() { return static_cast<std::int64_t>(base::Clock::wallSeconds()); }

std::string avatar(const std::string& host, std::int64_t uid) {
  return host + "/pic/s/f/zozododo3/avatar/" + std::to_string(uid) + ".png";
}

// Server rich text of a text as the client sends it: faces "(#name)" and mentions
// "@uid(#name#)" become their own segments.
base::ArrayRef segments(const std::string& text, const std::string& host) {
  // Groups 1 and 2 are the uid and name of a mention, group 3 the inside of a face. The optional
  // space after a mention belongs to the match, so it is dropped from the text that follows. Being
  // static, the expression is compiled once.
  static const std::regex token("@(\\d{1,19})\\(#([^#]*)#\\) ?|\\(#([^()#]{1,8})\\)");
  auto out = Array::make();
  auto plain = [&](const std::string& t) {
    if (!t.empty()) out->push(Dictionary::make({{"t", 1}, {"c", t}}));
  };
  // Marks the end of the last token; what lies between it and the next match is plain text. "hi
  // (#x)@5(#Bob#) yo" becomes "hi " (t 1), "(#x)" (t 6), the mention of uid 5 (t 2) and "yo" (t
  // 1). Empty pieces are skipped, so adjacent tokens leave no blank segment and an empty text
  // gives an empty array.
  std::size_t at = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it) {
    plain(text.substr(at, it->position() - at));
    at = it->position() + it->length();
    // Group 1 takes part only in the mention alternative, so it tells the two kinds of token
    // apart.
    if ((*it)[1].matched) {
      long long uid = number((*it)[1].str());
      out->push(Dictionary::make(
          {{"t", 2},
           {"c", Dictionary::make(
                     {{"uid", uid}, {"name", (*it)[2].str()}, {"logo", avatar(host, uid)}, {"type", 0}})}}));
    } else {
      out->push(Dictionary::make({{"t", 6}, {"c", "(#" + (*it)[3].str() + ")"}}));
    }
  }
  plain(text.substr(at));
  return out;
}

struct Author {
  std::string name;
  int sex = 0;
};

// A uid without a user row still gets a name and sex 0, so its comments and forwards can be
// listed.
Author author(SandboxDatabase& db, std::int64_t uid) {
  auto user = db.userById(uid);
  return user ? Author{user->name, user->sex} : Author{"桔瓦用户", 0};
}

// `main` is the id of the thread's main comment, for the main comment itself as well as for its
// replies; equal thread_cid values hold a thread together and mainthread marks its head.
Value commentRow(const CommentRow& c, std::int64_t main, SandboxDatabase& db, const std::string& host) {
  Author a = author(db, c.uid);
  return Dictionary::make({{"mainthread", c.thread == 0 ? 1 : 0},
                           {"thread_cid", static_cast<long long>(main)},
                           {"id", c.objid},
                           {"fuid", static_cast<long long>(c.uid)},
                           {"fname", a.name},
                           {"flogo", avatar(host, c.uid)},
                           {"fstar", 0},
                           {"abscont", segments(c.content, host)},
                           {"stime", shownTime(c.ctime, "MM-dd HH:mm")},
                           {"ctime", static_cast<long long>(c.ctime)},
                           {"appid", c.appid}});
}

// The two forward lists share this row; only forward.getForwardList asks for the appid in it.
Value forwardRow(const ForwardRow& f, SandboxDatabase& db, const std::string& host, bool withAppid) {
  Author a = author(db, f.uid);
  auto row = Dictionary::make({{"uid", static_cast<long long>(f.uid)},
                               {"name", a.name},
                               {"logo", avatar(host, f.uid)},
                               {"star", 0},
                               {"content", segments(f.content, host)},
                               {"time", static_cast<long long>(f.ctime)},
                               {"stime", shownTime(f.ctime, "MM-dd HH:mm")},
                               {"gender", a.sex}});
  if (withAppid) row->set("appid", f.appid);
  return row;
}

// Rows start..start+num of a list, newest first.
template <typename Row, typename Make>
base::ArrayRef page(const std::vector<Row>& rows, const std::string& start, const std::string& num,
                    Make make) {
  auto out = Array::make();
  // A negative start counts as 0, an unreadable num as 20, and num is held to 0..100. With 130
  // rows, start "40" and num "500" give rows 40 to 129.
  long long from = std::max(0LL, number(start)), n = std::clamp(number(num, 20), 0LL, 100LL);
  // The size test comes first on purpose: a huge start ends the loop before from + n is computed,
  // which could otherwise overflow.
  for (long long i = from; i < static_cast<long long>(rows.size()) && i < from + n; ++i)
    out->push(make(rows[i]));
  return out;
}

// Must look where the forward handlers store: Record.forward writes kind "record" under appid
// "1018", Forward.forward writes kind "object" under the appid of the call.
std::size_t forwardCount(SandboxDatabase& db, const std::string& appid, const std::string& objid) {
  return appid == "1018" ? db.forwardsOf("record", "1018", objid).size()
                         : db.forwardsOf("object", appid, objid).size();
}

}  // namespace

Value CommentRoutes::reply(const InnerCall& call, SandboxDatabase& db) {
  if (call.uid == 0) return notSignedIn();
  std::string thread = call.arg("thread_cid"), content = call.arg("replycont");
  if (!base::isDigits(thread)) return badArguments();
  auto main = db.commentById(number(thread));
  // Only a main comment can be replied to, which keeps threads one level deep; the listing relies
  // on this, as it looks for replies under main comments only.
  if (!main || main->thread != 0) return SandboxServer::errorAnswer(20011, "评论不存在");
  if (content.empty()) return SandboxServer::errorAnswer(20012, "回复内容不能为空");
  // The reply takes appid and objid from its main comment, not from the call, so it is found when
  // that object's comments are read.
  auto cid = db.addComment({0, main->appid, main->objid, call.uid, main->id, content, now()});
  if (!cid) return SandboxServer::errorAnswer(2, "保存失败");
  return Dictionary::make({{"ret", 1}});
}

void CommentRoutes::install(SandboxServer& server) {
  server.addInnerRoute("/comment/app.php", [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    std::string appid = call.arg("type"), objid = call.arg("id");
    if (!base::isDigits(appid) || !base::isDigits(objid)) return badArguments();
    auto all = db.commentsOf(appid, objid);
    std::vector<CommentRow> mains;
    // Walks the rows backwards, so main comments are paged in the reverse of the order commentsOf
    // gives; replies below keep that order.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->thread == 0) mains.push_back(*it);
    std::string host = server.baseUrl();
    auto list = Array::make();
    // Used for its walk alone: the callback pushes into `list` itself, since one main comment may
    // yield several rows, and the array of zeros that page returns is dropped. So num counts main
    // comments, and a page of 20 can hold more than 20 rows.
    page(mains, call.arg("start"), call.arg("num"), [&](const CommentRow& main) {
      list->push(commentRow(main, main.id, db, host));
      for (const auto& reply : all)
        if (reply.thread == main.id) list->push(commentRow(reply, main.id, db, host));
      return 0;
    });
    // main_num counts main comments and is the figure that start and num page through; total
    // includes the replies.
    return Dictionary::make({{"ret", 1},
                             {"comments", list},
                             {"main_num", static_cast<long long>(mains.size())},
                             {"total", static_cast<long long>(all.size())},
                             {"tnum", static_cast<long long>(forwardCount(db, appid, objid))}});
  });
  server.addInnerRoute("/comment/post.php", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return notSignedIn();
    std::string appid = call.arg("type"), objid = call.arg("id"), content = call.arg("content");
    if (!base::isDigits(appid) || !base::isDigits(objid)) return badArguments();
    // Empty and refused texts share code 20010; only errstring tells them apart.
    if (content.empty() || content.find(kRefusedWord) != std::string::npos) {
      auto answer = SandboxServer::errorAnswer(20010, kRefusedText).dictionaryValue();
      answer->set("errstring", content.empty() ? "评论内容不能为空" : kRefusedText);
      return answer;
    }
    auto cid = db.addComment({0, appid, objid, call.uid, 0, content, now()});
    if (!cid) return SandboxServer::errorAnswer(2, "保存失败");
    return Dictionary::make({{"ret", 1}, {"cid", static_cast<long long>(*cid)}});
  });
  server.addInnerRoute("/comment/reply.php", reply);
  // Builds the handler for one kind of forward. The returned lambda copies the pointers, not the
  // texts, so the arguments must outlive the route, as string literals do. For "record" the appid
  // is fixed and the call's own is not read. Unlike a comment, a forward may have empty content.
  auto forward = [](const char* kind, const char* idKey, const char* textKey) {
    return [=](const InnerCall& call, SandboxDatabase& db) -> Value {
      if (call.uid == 0) return notSignedIn();
      std::string appid = std::string(kind) == "record" ? "1018" : call.arg("appid");
      std::string objid = call.arg(idKey), content = call.arg(textKey);
      if (!base::isDigits(appid) || !base::isDigits(objid)) return badArguments();
      if (content.find(kForbiddenWord) != std::string::npos) {
        auto answer = SandboxServer::errorAnswer(20, "该内容不允许转发").dictionaryValue();
        // The refusal carries its number under "code" as well as in the error answer.
        answer->set("code", 20);
        return answer;
      }
      if (!db.addForward({0, kind, appid, objid, call.uid, content, now()}))
        return SandboxServer::errorAnswer(2, "保存失败");
      return Dictionary::make({{"ret", 1}});
    };
  };
  server.addInnerRoute("Forward.forward", forward("object", "objid", "my_text"));
  server.addInnerRoute("Record.forward", forward("record", "rid", "content"));
  server.addInnerRoute(
      "record.getForwardList", [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
        if (call.uid == 0) return notSignedIn();
        std::string objid = call.arg("record_id");
        if (!base::isDigits(objid)) return badArguments();
        auto rows = db.forwardsOf("record", "1018", objid);
        std::string host = server.baseUrl();
        // Rows are paged in the order forwardsOf returns them, without the reversal that comments
        // get.
        auto list = page(rows, call.arg("start"), call.arg("num"),
                         [&](const ForwardRow& f) { return forwardRow(f, db, host, false); });
        return Dictionary::make({{"ret", 1}, {"data", list}, {"total", static_cast<long long>(rows.size())}});
      });
  server.addInnerRoute(
      "forward.getForwardList", [&server](const InnerCall& call, SandboxDatabase& db) -> Value {
        if (call.uid == 0) return notSignedIn();
        std::string appid = call.arg("type"), objid = call.arg("objid");
        if (!base::isDigits(appid) || !base::isDigits(objid)) return badArguments();
        auto rows = db.forwardsOf("object", appid, objid);
        std::string host = server.baseUrl();
        auto list = page(rows, call.arg("start"), call.arg("num"),
                         [&](const ForwardRow& f) { return forwardRow(f, db, host, true); });
        // Same shape as the record list, except that the rows sit under "list" instead of "data".
        return Dictionary::make({{"ret", 1}, {"list", list}, {"total", static_cast<long long>(rows.size())}});
      });
}

}  // namespace sandbox
