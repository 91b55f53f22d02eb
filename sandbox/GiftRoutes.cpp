/*
 * Answers two gift calls on the SandboxServer: paging through DemoWorld's gifts, and sending one
 * of them to a list of friends. Both refuse a caller whose uid is 0 first. Sending checks the
 * gift, then the form of the recipient list, then each recipient against the caller's friends, and
 * hands the collected rows to the database in one call at the end.
 */
#include "sandbox/GiftRoutes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/StringNumber.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// For gid 3 and side 150 the path ends in "gift3_150x150.png".
std::string pictureOf(const std::string& host, const DemoGift& g, int side) {
  const std::string size = std::to_string(side) + "x" + std::to_string(side);
  return host + "/pic/s/f/zozododo3/gift/gift" + std::to_string(g.gid) + "_" + size + ".png";
}

base::Value giftJson(const std::string& host, const DemoGift& g) {
  return base::Dictionary::make({{"gid", static_cast<long long>(g.gid)},
                                 {"name", g.name},
                                 {"icon140", pictureOf(host, g, 70)},
                                 {"icon300", pictureOf(host, g, 150)},
                                 {"defaultps", g.greeting}});
}

// "3,10002" -> ids; nothing when a part is not a decimal id.
std::optional<std::vector<std::int64_t>> idList(const std::string& text) {
  std::vector<std::int64_t> ids;
  // With "3,10002" the first part ends at 1 and start moves to 2; the second ends at the text's
  // length, 7, and start becomes 8, which ends the loop. Because the test is `<=`, the empty part
  // after a trailing comma is examined too. A result that is returned therefore holds at least one
  // id, and each is positive.
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    auto id = base::parseInt64(std::string_view(text).substr(start, comma - start));
    if (!id || *id <= 0) return std::nullopt;
    ids.push_back(*id);
    start = comma + 1;
  }
  return ids;
}

}  // namespace

void GiftRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kGiftListMethod, [&server](const InnerCall& call, SandboxDatabase&) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    const auto& all = DemoWorld::gifts();
    const long long total = static_cast<long long>(all.size());
    // The start is clamped before n because n's upper bound is what remains after it, which must
    // not be negative. With 50 gifts, start 45 and no n, the default of 20 is cut to 5; a start of
    // 80 becomes 50 and gives an empty page.
    long long start = std::clamp<long long>(base::parseInt64(call.arg("start")).value_or(0), 0, total);
    long long n = std::clamp<long long>(base::parseInt64(call.arg("n")).value_or(20), 0, total - start);
    auto list = base::Array::make();
    for (long long i = start; i < start + n; ++i)
      list->push(giftJson(server.baseUrl(), all[static_cast<std::size_t>(i)]));
    return base::Dictionary::make({{"ret", 1}, {"total", total}, {"list", list}});
  });
  server.addInnerRoute(kSendGiftMethod, [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(40102, "令牌无效");
    auto gid = base::parseInt64(call.arg("gid"));
    if (!gid || !DemoWorld::gift(*gid)) return SandboxServer::errorAnswer(kNoSuchGiftErrno, "礼物不存在");
    auto fuids = idList(call.arg("fuid"));
    if (!fuids) return SandboxServer::errorAnswer(kNotFriendErrno, "请选择送礼对象");
    auto friends = db.friendsOf(call.uid);
    // Rows are gathered first and written after the loop, so one recipient who is not a friend
    // refuses the request before anything is stored. A uid listed twice gives two rows.
    std::vector<SentGiftRow> rows;
    for (std::int64_t fuid : *fuids) {
      bool known =
          std::any_of(friends.begin(), friends.end(), [&](const UserRow& f) { return f.uid == fuid; });
      if (!known) return SandboxServer::errorAnswer(kNotFriendErrno, "只能给好友送礼物");
      rows.push_back({0, call.uid, fuid, *gid, call.arg("msg"), call.arg("quiet") == "1" ? 1 : 0});
    }
    if (!db.addSentGifts(rows)) return SandboxServer::errorAnswer(1, "礼物没有送出");
    return base::Dictionary::make({{"ret", 1}});
  });
}

}  // namespace sandbox
