/*
 * Serves the like, banner and campaign calls around the feed. The two like calls check their ids,
 * store the like and answer with the count read back afterwards; they use the same kinds and keys
 * that FeedWorld::served reads, which is how a like shows up in the feed. Banners are fixed data
 * built on the server's own address, and the first of them leads to the campaign page, an HTML
 * text put together from four photo blocks.
 */
#include "sandbox/FeedScreenRoutes.h"

#include "platform/base/Strings.h"
#include "sandbox/RouteAnswers.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

// Builds one banner entry in the form the client reads. `begin` and `end` are date and time texts
// that bound when it may be shown; nothing here tests them, so a banner past its end is still
// sent.
base::DictionaryRef banner(const std::string& id, const std::string& type, const std::string& link,
                           base::DictionaryRef info, const std::string& begin, const std::string& end,
                           int seconds, const std::string& picture) {
  // A banner without details gets an empty dictionary, so actionInfo is an object either way.
  return base::Dictionary::make(
      {{"id", id},
       {"actionType", type},
       {"actionLink", link},
       {"actionInfo", info ? base::Value(info) : base::Value(base::Dictionary::make())},
       {"begintime", begin},
       {"endtime", end},
       {"displayTime", seconds},
       {"bannerImage", base::Array::make({picture})}});
}

// One photo of the campaign: the picture, its owner's link and its own link.
std::string campaignPhoto(int i, const std::string& name, const std::string& encodedName) {
  // Ids follow from the number: photo 1 belongs to uid 10002 and has pid 88001. The name comes in
  // twice, as plain text for the caption and percent-encoded for the link, whose fields are split
  // by commas. Pictures are paths without a host, so they load from whichever server sent the
  // page.
  std::string uid = std::to_string(10001 + i);
  std::string pid = std::to_string(88000 + i);
  std::string logo = "/pic/s/f/zozododo3/avatar/" + uid + ".png";
  std::string user = "fuid=" + uid + ",fname=" + encodedName + ",flogo=" + logo + ",isstar=0";
  return "<div class=\"photo\"><a href=\"extern://picturedetail," + user +
         ",albumid=7001,albumtitle=%E7%A7%8B%E5%A4%A9,pid=" + pid + "\" id=\"photo" + std::to_string(i) +
         "\"><img src=\"/pic/s/f/zozododo3/photo/campaign" + std::to_string(i) +
         "_300x225.png\"></a><a class=\"who\" href=\"extern://profile," + user + "\" id=\"user" +
         std::to_string(i) + "\">" + name + "</a></div>";
}

}  // namespace

base::ArrayRef FeedScreenRoutes::banners(const std::string& host) {
  // A window this wide keeps a banner current; 9005 takes an earlier end to fall outside it.
  const std::string always = "2013-01-01 00:00:00", never = "2099-12-31 23:59:59";
  auto picture = [&](int i) {
    return host + "/pic/s/f/zozododo3/banner/b" + std::to_string(i) + "_640x140.png";
  };
  return base::Array::make({
      banner("9001", "local", "newPhotoAdvert",
             base::Dictionary::make({{"url", host + std::string(kCampaignPage) + "?from=banner"},
                                     {"id", kCampaignId},
                                     {"title", "秋天的颜色"}}),
             always, never, 4, picture(1)),
      banner("9002", "local", "topic", base::Dictionary::make({{"title", "#周末去哪儿#"}}), always, never, 5,
             picture(2)),
      banner("9003", "wapLink", host + "/web/page.html", nullptr, always, never, 6, picture(3)),
      banner("9004", "local", "profile", base::Dictionary::make({{"fuid", "0"}}), always, never, 5,
             picture(4)),
      // Not shown: its window has passed, and a jump the client does not know.
      banner("9005", "local", "sendRecord", nullptr, always, "2014-01-01 00:00:00", 5, picture(5)),
      banner("9006", "local", "lottery", nullptr, always, never, 5, picture(6)),
  });
}

void FeedScreenRoutes::install(SandboxServer& server) {
  server.addInnerRoute(kLikePath, [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return notSignedIn();
    std::string appid = call.arg("appid"), id = call.arg("id"), touid = call.arg("touid");
    if (!base::isDigits(appid) || !base::isDigits(id) || !base::isDigits(touid))
      return SandboxServer::errorAnswer(1, "参数错误");
    // The key is kind, appid and id, the same three that the item's counters and its visitor list
    // are read by. Counting comes after the insert so that upnum takes this like in.
    db.addLike(call.uid, "praise", appid, id);
    return base::Dictionary::make({{"ret", 1}, {"upnum", db.likeCount("praise", appid, id)}});
  });
  server.addInnerRoute(kTopicLikeMethod, [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    if (call.uid == 0) return notSignedIn();
    std::string gid = call.arg("gid"), topic = call.arg("topicid"), fuid = call.arg("fuid");
    if (!base::isDigits(gid) || !base::isDigits(topic) || !base::isDigits(fuid))
      return SandboxServer::errorAnswer(1, "参数错误");
    // Kept under a kind of its own, keyed by group and topic, so that topic likes and item likes
    // with equal numbers stay apart.
    db.addLike(call.uid, "topic", gid, topic);
    return base::Dictionary::make({{"ret", 1}, {"zan", db.likeCount("topic", gid, topic)}});
  });
  server.addInnerRoute(kBannerMethod, [&server](const InnerCall& call, SandboxDatabase&) -> base::Value {
    if (call.uid == 0) return notSignedIn();
    return base::Dictionary::make({{"ret", 1}, {"bannerInfo", banners(server.baseUrl())}});
  });
  server.addWebPage(kCampaignPage, [] {
    std::string body =
        "<h2>秋天的颜色</h2><p>拍下你身边的秋天，和大家一起分享。</p>" +
        campaignPhoto(1, "张伟", "%E5%BC%A0%E4%BC%9F") + campaignPhoto(2, "王芳", "%E7%8E%8B%E8%8A%B3") +
        campaignPhoto(3, "李娜", "%E6%9D%8E%E5%A8%9C") + campaignPhoto(4, "刘洋", "%E5%88%98%E6%B4%8B");
    return WebAnswer{200,
                     "text/html; charset=utf-8",
                     "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                     "<meta name=\"viewport\" content=\"width=device-width\"><title>秋天的颜色</title>"
                     "<style>body{font:15px sans-serif;margin:0;padding:8px;background:#f4f1ec}"
                     ".photo{display:inline-block;width:47%;margin:1%;background:#fff;padding:4px}"
                     ".photo img{width:100%}.who{display:block;color:#397cbf;text-decoration:none}</style>"
                     "</head><body>" +
                         body + "</body></html>",
                     {}};
  });
}

}  // namespace sandbox
