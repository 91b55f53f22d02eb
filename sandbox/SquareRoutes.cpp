/*
 * Serves fixed lists of apps and services, the scores of web games, and the small HTML pages that
 * the lists lead to. The tables hold plain strings with a host placeholder; the inner routes turn
 * them into values, add a success code and pass them through hosted(), which puts in the server's
 * address at request time. Score upload, ranking and seeding work on one ranking in the database
 * and meet there because they use the same path-based game key. The share reward likewise accepts
 * just the app id and gift key that the share information is built around.
 */
#include "sandbox/SquareRoutes.h"

#include <fstream>
#include <sstream>

#include "platform/base/Json.h"
#include "platform/base/Strings.h"
#include "platform/base/Url.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/FeedWorld.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

using base::Value;

// Addresses on this host hold FeedWorld::kHost, filled in when they are sent.
struct AppRow {
  const char* appid;
  const char* name;
  const char* des;
  const char* icon;
  // A path without a host, sent as it stands, while downloadurl and detailurl hold full addresses.
  // In each row of the tables below exactly one of the three is filled and the other two are empty
  // strings.
  const char* wapurl;
  const char* downloadurl;
  const char* detailurl;
  // Sent as the text "1" or "0", not as a number or a boolean.
  const char* weixin;
};

struct AppSection {
  const char* title;
  std::vector<AppRow> apps;
};

// Built on first use and then shared, so the returned reference stays valid while the handlers
// run. A missing text is written as "" and not as a null pointer; icon(), for one, appends its
// name to a std::string, which a null pointer would break.
const std::vector<AppSection>& gameSections() {
  static const std::vector<AppSection> kSections = {
      {"热门游戏",
       {{"1062", "桔瓦农场", "种菜收菜，和好友比一比谁的收成好", "farm", "", "{HOST}/game/farm.html", "",
         "1"},
        {"1226", "城市大亨", "建一座自己的城市", "city", "/wap/city.php?gid=5&verify=abc&from=list", "", "",
         "1"},
        {"1040", "极速飞车", "", "car", "/wap/car.php", "", "", "0"}}},
      {"实用工具",
       {{"2001", "天气", "每天的天气早知道", "weather", "/wap/weather.php", "", "", "0"},
        {"2002", "万年历", "节气、假日一查便知", "calendar", "", "", "{HOST}/wap/calendar.php", "0"}}},
  };
  return kSections;
}

const std::vector<AppRow>& recommendedApps() {
  static const std::vector<AppRow> kApps = {
      {"3001", "桔瓦相机", "拍出好看的照片", "camera", "", "https://itunes.apple.com/cn/app/id100000001", "",
       "0"},
      {"3002", "桔瓦阅读", "", "read", "/wap/read.php", "", "", "0"},
      {"3003", "小游戏合集", "休闲一刻，随时来一局", "mini", "/wap/mini.php", "", "", "0"},
  };
  return kApps;
}

struct LifeRow {
  const char* id;
  const char* icon;
  const char* style;
  const char* name;
  const char* desc;
  // Empty when the item leads nowhere, as in the taxi row; the key is still sent with the empty
  // text.
  const char* url;
};

const std::vector<LifeRow>& lifeItems() {
  static const std::vector<LifeRow> kItems = {
      {"1", "movie", "1", "看电影", "附近影院今天的场次和优惠，选好座位再出门，不用排队",
       "{HOST}/wap/movie.php"},
      {"2", "food", "0", "吃美食", "身边好吃的小店", "{HOST}/wap/food.php"},
      {"3", "taxi", "2", "打车", "即将上线", ""},
  };
  return kItems;
}

constexpr const char* kAdvice = "更多生活服务即将上线，敬请期待";

// Inner pages of the web site, each a small page of its own.
const std::vector<std::pair<const char*, const char*>>& wapPages() {
  // These paths have to agree with the addresses in the tables above, less host and query: the
  // city row links to /wap/city.php?gid=5&verify=abc&from=list, and its page is registered as
  // /wap/city.php. A new row with a page of its own needs an entry here too.
  static const std::vector<std::pair<const char*, const char*>> kPages = {
      {"/wap/city.php", "城市大亨"},   {"/wap/car.php", "极速飞车"},  {"/wap/weather.php", "天气"},
      {"/wap/calendar.php", "万年历"}, {"/wap/read.php", "桔瓦阅读"}, {"/wap/mini.php", "小游戏合集"},
      {"/wap/movie.php", "看电影"},    {"/wap/food.php", "吃美食"},
  };
  return kPages;
}

// The name "farm" gives {HOST}/pic/s/app/group/farm_96x96.png. The placeholder is still in the
// result, so an answer that uses it must go through hosted().
std::string icon(const char* name) { return std::string("{HOST}/pic/s/app/group/") + name + "_96x96.png"; }

// The picture travels in "largelogo" alone; "logo" and "icon" are sent as empty strings so that
// the keys are present.
Value appValue(const AppRow& a) {
  return Value(base::Dictionary::make({{"appid", a.appid},
                                       {"name", a.name},
                                       {"des", a.des},
                                       {"largelogo", icon(a.icon)},
                                       {"logo", ""},
                                       {"icon", ""},
                                       {"wapurl", a.wapurl},
                                       {"downloadurl", a.downloadurl},
                                       {"detailurl", a.detailurl},
                                       {"weixin", a.weixin}}));
}

// The answer with this host's address in place of kHost.
Value hosted(const Value& answer, const SandboxServer& server) {
  // Replacing in the JSON text reaches strings at every depth without walking the tree. The base
  // address lands inside quoted JSON strings, so it must not hold a quote or a backslash. If the
  // changed text fails to parse, the result is a null Value.
  std::string json = SandboxServer::toJson(answer);
  return base::Json::parse(base::replaceAll(json, FeedWorld::kHost, server.baseUrl())).value_or(Value());
}

Value ok(std::initializer_list<std::pair<const char*, Value>> fields) {
  // "ret" is set to 1 first and the caller's fields are added after it, so a caller passes just
  // its own keys.
  auto answer = base::Dictionary::make({{"ret", 1}});
  for (const auto& [k, v] : fields) answer->set(k, v);
  return Value(answer);
}

std::string page(const std::string& title, const std::string& body) {
  // Title and body are joined in unchanged, so callers hand over finished HTML.
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
         title +
         "</title><style>body{font:16px sans-serif;margin:0;padding:12px;background:#fdf8f0}"
         "h1{font-size:22px;color:#c0392b}a{display:block;margin:10px 0;padding:12px;background:#e8f0ff;"
         "color:#235;text-decoration:none;border-radius:6px}button{font-size:20px;padding:10px 24px}</style>"
         "</head><body>" +
         body + "</body></html>";
}

std::string gamePage() {
  // The button's inline handler and getRelscore() share the global variable score: three clicks
  // show 30, and getRelscore() then returns the string "30". The handler stands in a double-quoted
  // attribute, which is why its script uses single quotes.
  return page("桔瓦农场",
              "<h1>桔瓦农场</h1><p>点一下收一次菜，看看你能收多少。</p>"
              "<p>收成：<b id=\"score\">0</b></p>"
              "<button id=\"harvest\" onclick=\"score += 10; "
              "document.getElementById('score').textContent = score;\">收菜</button>"
              "<a id=\"submit\" href=\"objc:getRelscore\">交成绩</a>"
              "<script>var score = 0; function getRelscore() { return String(score); }</script>");
}

std::string linksPage(const std::string& host) {
  // These pages do not pass through hosted(), so the host comes in as a parameter and is joined
  // directly into the links that need a full address.
  std::string picture = host + "/pic/s/f/zozododo3/photo/share_640x480.png";
  return page(
      "桔瓦链接",
      "<h1>桔瓦链接</h1>"
      "<a id=\"app\" href=\"extern://application.open=https://apps.tavelo.test/open\">打开应用</a>"
      "<a id=\"store\" href=\"https://itunes.apple.com/cn/app/id100000001\">去应用商店</a>"
      "<a id=\"video\" href=\"extern://video=" +
          host + SquareRoutes::kVideo +
          "\">看视频</a>"
          "<a id=\"profile\" href=\"extern://profile,fuid=10002,fname=%E5%BC%A0%E4%BC%9F,isstar=0\">"
          "张伟的主页</a>"
          "<a id=\"picture\" href=\"extern://picturedetail,fuid=10002,fname=%E5%BC%A0%E4%BC%9F,pid=7001,"
          "albumid=601,albumtitle=%E8%A5%BF%E6%B9%96\">西湖的照片</a>"
          "<a id=\"record\" href=\"partnerextern://share/record/content=%E5%A5%BD%E7%8E%A9%E7%9A%84"
          "%E9%A1%B5%E9%9D%A2,pic=" +
          picture + "\">写记录分享</a>");
}

}  // namespace

// An address ending in /game/farm.html?a=1 becomes "/game/farm.html?a=1". The query is part of the
// key, so the same page with another query has a ranking of its own. Text that does not parse as
// an address is returned unchanged.
std::string SquareRoutes::gameKey(const std::string& url) {
  auto parsed = base::Url::parse(url);
  if (!parsed) return url;
  return parsed->path + (parsed->query.empty() ? "" : "?" + parsed->query);
}

bool SquareRoutes::seed(SandboxDatabase& db) {
  // One existing score is enough to skip seeding, so repeated starts do not add the demo scores
  // again.
  if (!db.gameRanking(kGamePage).empty()) return true;
  static constexpr std::pair<std::int64_t, std::int64_t> kScores[] = {
      {10002, 980}, {10003, 860}, {10004, 720}, {10005, 500}, {10006, 310}};
  bool ok = true;
  // The call stands before "&& ok" so that the remaining scores are still tried after one fails;
  // the result is true only if all were stored.
  for (const auto& [uid, score] : kScores) ok = db.addGameScore(uid, kGamePage, score) && ok;
  return ok;
}

void SquareRoutes::install(SandboxServer& server) {
  // The server is captured by reference because its base address is read for each request, not
  // when the route is installed. It therefore has to outlive the handler.
  server.addInnerRoute("application.getZeApps", [&server](const InnerCall&, SandboxDatabase&) {
    auto sections = base::Array::make();
    for (const auto& s : gameSections()) {
      auto apps = base::Array::make();
      for (const auto& a : s.apps) apps->push(appValue(a));
      sections->push(Value(base::Dictionary::make({{"title", s.title}, {"data", apps}})));
    }
    return hosted(ok({{"data", Value(sections)}}), server);
  });
  server.addInnerRoute("application.getRecommendApps", [&server](const InnerCall&, SandboxDatabase&) {
    auto apps = base::Array::make();
    for (const auto& a : recommendedApps()) apps->push(appValue(a));
    return hosted(ok({{"data", Value(apps)}}), server);
  });
  // The advice text stands beside the items, at the answer's top.
  server.addInnerRoute("plaza.getAppList", [&server](const InnerCall&, SandboxDatabase&) {
    auto items = base::Array::make();
    for (const auto& i : lifeItems())
      items->push(Value(base::Dictionary::make({{"id", i.id},
                                                {"icon", icon(i.icon)},
                                                {"style", i.style},
                                                {"name", i.name},
                                                {"desc", i.desc},
                                                {"url", i.url}})));
    return hosted(ok({{"data", Value(items)}, {"advice", kAdvice}}), server);
  });
  server.addInnerRoute("WapgameList.getList", [&server](const InnerCall&, SandboxDatabase&) {
    // The words score and number inside the message are sent literally; this handler does not fill
    // them in.
    auto config =
        base::Dictionary::make({{"share_message", "我在桔瓦农场收获了score分，排名第number，快来挑战我吧！"},
                                {"share_img", "{HOST}/pic/s/f/zozododo3/photo/farm_300x300.png"}});
    return hosted(ok({{"data", Value(base::Array::make({Value(config)}))}}), server);
  });
  server.addInnerRoute("WapgameTop.addWapgameScore", [](const InnerCall& call, SandboxDatabase& db) -> Value {
    if (call.uid == 0) return SandboxServer::errorAnswer(4001101, "未登录");
    // Reduces the address to the key that seed() uses, so an upload from /game/farm.html joins the
    // seeded ranking whatever host it came from.
    std::string game = gameKey(call.arg("url"));
    std::string score = call.arg("score");
    // The length limit keeps std::stoll below from overflowing: 12 digits reach at most
    // 999999999999, far inside the range of long long.
    if (game.empty() || !base::isDigits(score) || score.size() > 12)
      return SandboxServer::errorAnswer(4000400, "成绩不对");
    db.addGameScore(call.uid, game, std::stoll(score));
    auto ranking = db.gameRanking(game);
    // Read after the upload, so the new score counts. The position is zero-based: a caller at
    // index 2 gets topNum 3. A caller who is not in the ranking ends at its size and gets one more
    // than the last place.
    std::size_t rank = 0;
    while (rank < ranking.size() && ranking[rank].first != call.uid) ++rank;
    // The score returned is the one just uploaded, not one read back from the ranking. Here score
    // and topNum are numbers, while the ranking route below sends both as text.
    return ok({{"userInfo", Value(base::Dictionary::make({{"score", std::stoll(score)},
                                                          {"topNum", static_cast<long long>(rank + 1)}}))}});
  });
  server.addInnerRoute(
      "WapgameTop.getWapgameUsersScore", [](const InnerCall& call, SandboxDatabase& db) -> Value {
        if (call.uid == 0) return SandboxServer::errorAnswer(4001101, "未登录");
        auto ranking = db.gameRanking(gameKey(call.arg("url")));
        auto users = base::Array::make();
        // Stays in place when the loop does not meet the caller, which includes an empty ranking.
        std::string mine = "你还没有成绩，快去玩一局吧";
        for (std::size_t i = 0; i < ranking.size(); ++i) {
          const auto& [uid, score] = ranking[i];
          // A ranked user need not be one of the demo people; a null result gets the general name
          // instead.
          const DemoPerson* p = DemoWorld::person(uid);
          users->push(Value(base::Dictionary::make({{"uid", std::to_string(uid)},
                                                    {"name", p ? p->name : "桔瓦用户"},
                                                    {"score", std::to_string(score)}})));
          // Index 2 with 720 points gives "我的排名：第3名，720分". This whole sentence is sent as
          // "topNum".
          if (uid == call.uid)
            mine = "我的排名：第" + std::to_string(i + 1) + "名，" + std::to_string(score) + "分";
        }
        return ok({{"users", Value(users)}, {"user", Value(base::Dictionary::make({{"topNum", mine}}))}});
      });
  server.addInnerRoute(
      "uniongame.getWeixinFriendCircleShareInfo",
      [&server](const InnerCall& call, SandboxDatabase&) -> Value {
        // Another app id is not an error: the answer is a success with an empty "data" dictionary.
        if (call.arg("appid") != kGameAppId) return ok({{"data", Value(base::Dictionary::make())}});
        auto data = base::Dictionary::make({{"sharingimgurl", "{HOST}/pic/s/app/group/farm_300x300.png"},
                                            {"sharingtitle", "桔瓦农场：和好友一起种菜收菜"},
                                            {"sharingdesc", "我的农场丰收啦，快来看看"},
                                            {"sharinglinkurl", "{HOST}/game/farm.html"},
                                            {"giftsinfo", kGiftKey}});
        return hosted(ok({{"data", Value(data)}}), server);
      });
  server.addInnerRoute("uniongame.awardWeixinShareGifts",
                       [](const InnerCall& call, SandboxDatabase&) -> Value {
                         if (call.uid == 0) return SandboxServer::errorAnswer(4001101, "未登录");
                         // Both values must match what the share information route works with.
                         // Nothing is stored here, so repeating the call gives the same answer.
                         if (call.arg("appid") != kGameAppId || call.arg("giftkey") != kGiftKey)
                           return SandboxServer::errorAnswer(4000400, "没有可领的礼物");
                         return ok({{"res", "分享成功，送你2朵鲜花"}});
                       });

  // A short video (MPEG-4, 2 s), for the video links of the pages.
  server.addBinaryPage(R"(/video/short\.mp4)", [](const std::string&) -> std::optional<BinaryAnswer> {
    // Read once, on the first request, and kept for the rest of the run. A file that cannot be
    // opened leaves the bytes empty, and that result is kept as well.
    static const std::string bytes = [] {
      std::ifstream in(std::string(TAVELO_SANDBOX_MEDIA_DIR) + "/short.mp4", std::ios::binary);
      std::ostringstream out;
      out << in.rdbuf();
      return out.str();
    }();
    if (bytes.empty()) return std::nullopt;
    return BinaryAnswer{"video/mp4", bytes};
  });
  server.addWebPage(kGamePage, [] { return WebAnswer{200, "text/html; charset=utf-8", gamePage(), {}}; });
  server.addWebPage(kLinksPage, [&server] {
    return WebAnswer{200, "text/html; charset=utf-8", linksPage(server.baseUrl()), {}};
  });
  // The title is copied into a std::string that the handler owns, which also lets it be joined to
  // the literals with +.
  for (const auto& [path, title] : wapPages()) {
    std::string name = title;
    server.addWebPage(path, [name] {
      return WebAnswer{
          200, "text/html; charset=utf-8", page(name, "<h1>" + name + "</h1><p>桔瓦网的手机页面。</p>"), {}};
    });
  }
}

}  // namespace sandbox
