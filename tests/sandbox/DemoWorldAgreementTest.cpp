// The demo world as the screens see it, through signed calls on loopback: what two
// screens are told of the same thing agrees (a feed row and its detail, a profile's
// header and its card, a count and its list), the pictures and clips it names are
// served by the sandbox itself, and the group world outlives a restart.

#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/StringNumber.h"
#include "platform/base/UrlCoding.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/GroupRoutes.h"
#include "sandbox/OAuthVerifier.h"
#include "sandbox/SandboxServer.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

using base::Value;
using sandbox::DemoWorld;
using sandbox::GroupRoutes;

constexpr std::int64_t kDemoUid = DemoWorld::kDemoUid;

// Reading answers: a key of a dictionary, an index of an array, a value as text
// (numbers as decimals) and as a number (text holding one too).
const Value& at(const Value& v, const std::string& key) {
  static const Value kNone;
  return v.isDictionary() ? v.dictionaryValue()->get(key) : kNone;
}
const Value& at(const Value& v, std::size_t i) {
  static const Value kNone;
  return v.isArray() ? v.arrayValue()->at(i) : kNone;
}
// Anything that is not an array counts as empty, so a loop over a missing list runs zero times.
// That is why the tests below also check how many items they saw.
std::size_t count(const Value& v) { return v.isArray() ? v.arrayValue()->count() : 0; }
// A value that is neither text nor a number reads as "", so two missing fields compare equal.
std::string text(const Value& v) {
  if (v.isString()) return std::string(v.stringValue());
  return v.isNumber() ? std::to_string(v.intValue()) : std::string();
}
// Lets "12" and 12 compare as the same number; text that does not parse counts as 0.
long long number(const Value& v) {
  return v.isString() ? base::parseInt64(text(v)).value_or(0) : v.intValue();
}
// The text of a list of rich-text segments.
std::string segmentsText(const Value& segments) {
  std::string out;
  for (std::size_t i = 0; i < count(segments); ++i) out += text(at(at(segments, i), "c"));
  return out;
}

// Noon of a spring day, local time: the newest seeded item is of this moment.
double springNoon() {
  // tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024. With tm_isdst at
  // -1, mktime works out by itself whether summer time applies.
  std::tm day{};
  day.tm_year = 2024 - 1900;
  day.tm_mon = 2;
  day.tm_mday = 15;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  return static_cast<double>(std::mktime(&day));
}

// Starts a new sandbox for each test and signs every call as the demo user. The consumer pair
// registered in SetUp has to match the key and secret that call() signs with.
class DemoWorldAgreementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox::SandboxServer::Options options;
    options.consumers = {{"ck-agree", "cs-agree"}};
    server_ = std::make_unique<sandbox::SandboxServer>(options);
    ASSERT_TRUE(server_->start());
    // The token comes straight from the database, so no test has to go through the sign-in first.
    token_ = server_->database().issueToken(kDemoUid);
  }
  void TearDown() override { server_->stop(); }

  // The demo user's signed call of "/capi/rest.php?method=<method>&<args>", or of
  // the inner path `method` when it starts with "/"; `args` percent-encoded.
  Value call(const std::string& method, const std::string& args = "") {
    // call("feed.getFeedNews", "n=100") gives "/capi/rest.php?method=feed.getFeedNews&n=100",
    // while call("/photo/albumlist.php", "fuid=10001") gives "/photo/albumlist.php?fuid=10001".
    std::string inner = method.starts_with("/")
                            ? method + (args.empty() ? "" : "?" + args)
                            : "/capi/rest.php?method=" + method + (args.empty() ? "" : "&" + args);
    // The whole inner address travels as the single parameter `rurl`. The timestamp is fixed, so
    // the nonce, "n1", "n2" and so on, is what tells one call from the next.
    std::vector<std::pair<std::string, std::string>> params = {
        {"rurl", inner},
        {"oauth_consumer_key", "ck-agree"},
        {"oauth_token", token_.token},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "1700000000"},
        {"oauth_nonce", "n" + std::to_string(++calls_)},
        {"oauth_version", "1.0"}};
    const std::string path = "/mobile/agent3.json";
    // The signature is computed over the parameters as they stand before it is added, since it
    // cannot cover itself. The key is the consumer secret and the token secret joined by "&", and
    // the values go in unencoded here.
    params.emplace_back("oauth_signature",
                        sandbox::OAuthVerifier::signature(
                            "cs-agree&" + token_.secret,
                            sandbox::OAuthVerifier::baseString("GET", server_->baseUrl() + path, params)));
    std::string query;
    // Encoding happens only now, after signing. Arguments inside `rurl` that were already encoded
    // get a second layer, which keeps their "&" and "=" apart from those of the outer query.
    for (const auto& [k, v] : params)
      query += (query.empty() ? "?" : "&") + k + "=" + base::percentEncodeRfc3986(v);
    httplib::Client client("127.0.0.1", server_->port());
    auto res = client.Get((path + query).c_str());
    // No answer and a body that is not JSON both become an empty Value, so a failed call shows up
    // as a failed expectation on its fields.
    return res ? base::Json::parse(res->body).value_or(Value()) : Value();
  }
  static std::string arg(const std::string& text) { return base::percentEncodeRfc3986(text); }
  // The body of a GET of an address on the sandbox's own host ("" when it fails).
  std::string fetch(const std::string& url) {
    // An address on another host is turned down before any request, which is how the tests notice
    // a picture that the sandbox does not serve itself. The added "/" keeps port 4000 from
    // matching an address on port 40001.
    const std::string host = server_->baseUrl();
    if (!url.starts_with(host + "/")) return "";
    httplib::Client client("127.0.0.1", server_->port());
    auto res = client.Get(url.substr(host.size()).c_str());
    return res && res->status == 200 ? res->body : "";
  }
  // Every item of the demo user's home feed.
  std::vector<Value> feed() {
    // Asks the server anew each time, so a second feed() shows what changed since the first.
    std::vector<Value> items;
    Value news = at(call("feed.getFeedNews", "n=100"), "news");
    for (std::size_t i = 0; i < count(news); ++i) items.push_back(at(news, i));
    return items;
  }
  static std::string topicArgs(std::int64_t topicid, std::int64_t gid = GroupRoutes::kAdminGid) {
    return "topicid=" + std::to_string(topicid) + "&gid=" + std::to_string(gid);
  }

  std::unique_ptr<sandbox::SandboxServer> server_;
  sandbox::TokenRow token_;
  // Numbers the nonces; it goes up before each use and is never reset within a test.
  int calls_ = 0;
};

TEST_F(DemoWorldAgreementTest, AvatarsInChatAndProfilesAreTheSandboxsOwnPictures) {
  Value users = at(at(call("IM.getTgroupChats", "gid=9001T"), "result"), "users");
  Value card = at(at(call("/friend/getuserinfos.php", "uids=10002"), "friends"), 0);
  // The profile picture comes first, then one icon for each user of the chat, so the minimum of
  // three below means at least two chat users.
  std::vector<std::string> avatars = {text(at(card, "flogo120"))};
  if (users.isDictionary())
    for (const auto& [uid, user] : *users.dictionaryValue()) avatars.push_back(text(at(user, "icon120")));
  ASSERT_GE(avatars.size(), 3u);
  // A PNG file opens with one byte that is not text, followed by the letters "PNG", hence the
  // offset of 1.
  for (const auto& url : avatars) EXPECT_EQ(fetch(url).substr(1, 3), "PNG") << url;
}

TEST_F(DemoWorldAgreementTest, AVoiceTopicCarriesItsClipAndOthersNone) {
  Value voice = at(call("bbs.getTopicDetail", topicArgs(GroupRoutes::kVoiceTopicId)), "data");
  EXPECT_EQ(number(at(at(voice, "audio"), "len")), GroupRoutes::kVoiceTopicSeconds);
  // Every AMR narrowband file starts with these six bytes.
  EXPECT_EQ(fetch(text(at(at(voice, "audio"), "url"))).substr(0, 6), "#!AMR\n");
  Value plain =
      at(at(call("bbs.getTopicDetail", topicArgs(GroupRoutes::kFirstTopicId + 2)), "data"), "audio");
  // A topic without a clip answers an empty array, not a missing field. count() alone would not
  // tell the two apart, as it is 0 for both.
  EXPECT_TRUE(plain.isArray());
  EXPECT_EQ(count(plain), 0u);
}

TEST_F(DemoWorldAgreementTest, RepliesKeepTheCommentTheyAnswerAndFollowIt) {
  const std::int64_t topic = GroupRoutes::kFirstTopicId + 3;
  auto comments = [&] {
    return at(at(call("bbs.getCommentList", "start=0&num=50&" + topicArgs(topic)), "data"), "comment_list");
  };
  // With objtype 1 the comment answers the topic and `objid` is the topic's id; with 2 it answers
  // another comment and `objid` is that comment's id.
  auto post = [&](int objtype, const std::string& objid, const char* content) {
    return call("bbs.postComment", "content=" + arg(content) + "&fuid=10001&" + topicArgs(topic) +
                                       "&objtype=" + std::to_string(objtype) + "&objid=" + objid);
  };
  ASSERT_EQ(number(at(post(1, std::to_string(topic), "沙发"), "ret")), 1);
  // The newest comment on the topic itself stands at the top of the list.
  std::string mine = text(at(at(comments(), 0), "comment_id"));
  // An older comment is answered too: its reply goes under it, not at the top.
  Value before = comments();
  // The last row is the one furthest from the top, so a reply wrongly put first would be noticed.
  std::string older = text(at(at(before, count(before) - 1), "comment_id"));
  ASSERT_EQ(number(at(post(2, mine, "补充一句"), "ret")), 1);
  ASSERT_EQ(number(at(post(2, older, "同意"), "ret")), 1);
  // Answering a comment that does not exist is refused and must leave no row behind: the list
  // below grows by two, not three.
  EXPECT_EQ(number(at(post(2, "999999999", "回复谁？"), "ret")), 0);

  Value list = comments();
  ASSERT_EQ(count(list), count(before) + 2);
  // Maps each comment id to its row, to compare a reply's place with that of the comment it
  // answers.
  std::map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < count(list); ++i) place[text(at(at(list, i), "comment_id"))] = i;
  for (const auto& [content, answered] : {std::pair{"补充一句", mine}, std::pair{"同意", older}}) {
    bool found = false;
    for (std::size_t i = 0; i < count(list); ++i) {
      const Value& c = at(list, i);
      if (segmentsText(at(c, "content")) != content) continue;
      found = true;
      EXPECT_EQ(text(at(c, "source_comment_id")), answered) << content;
      // A reply stands directly below its comment. If the list was [mine, a, older], it becomes
      // [mine, reply, a, older, reply]: rows 0 and 3 are answered in rows 1 and 4.
      EXPECT_EQ(i, place[answered] + 1) << content;
    }
    // Without this, a reply missing from the list would skip the checks above and pass.
    EXPECT_TRUE(found) << content;
  }
  // The topic's own count includes replies, not just the comments made on the topic directly.
  EXPECT_EQ(number(at(at(call("bbs.getTopicDetail", topicArgs(topic)), "data"), "cnum")),
            static_cast<long long>(count(list)));
}

TEST_F(DemoWorldAgreementTest, AFeedGroupTopicOpensItsAuthorsOwnTopic) {
  int seen = 0;
  for (const auto& item : feed()) {
    // Rows of type 88 can be of other kinds too, so the type name is checked as well.
    if (number(at(item, "ntype")) != 88 || text(at(item, "ntypename")) != "topicnews") continue;
    ++seen;
    std::string gid = text(at(at(at(item, "glist"), 0), "gid"));
    Value topic =
        at(call("bbs.getTopicDetail", "topicid=" + text(at(item, "topic_id")) + "&gid=" + gid), "data");
    EXPECT_EQ(text(at(at(topic, "author"), "uid")), text(at(item, "fuid")));
    // The same text is called "intro" in the feed row and "content" in the detail; both are lists
    // of segments and are compared as joined text.
    EXPECT_EQ(segmentsText(at(topic, "content")), segmentsText(at(item, "intro")));
    EXPECT_EQ(number(at(topic, "cnum")), number(at(item, "cnum")));
    EXPECT_EQ(number(at(topic, "upnum")), number(at(item, "upnum")));
  }
  // Keeps the test from passing on a feed that holds no group topics.
  EXPECT_GE(seen, 4);
}

TEST_F(DemoWorldAgreementTest, AProfilesHeaderTellsWhatItsCardAndItsListsTell) {
  for (std::int64_t uid : {kDemoUid, std::int64_t{10003}, std::int64_t{10011}, std::int64_t{10020}}) {
    const std::string who = "fuid=" + std::to_string(uid);
    Value header = call("feed.getFeedNews", who + "&n=1");
    Value card = at(at(call("/friend/getuserinfos.php", "uids=" + std::to_string(uid)), "friends"), 0);
    EXPECT_EQ(text(at(header, "city")), text(at(card, "city"))) << uid;
    EXPECT_EQ(text(at(header, "constellation")), text(at(card, "astro"))) << uid;
    // The comparison above would also hold if both screens left the sign out, so it has to be
    // there.
    EXPECT_FALSE(text(at(card, "astro")).empty()) << uid;
    // A level the card can write after "LV.".
    EXPECT_FALSE(text(at(at(card, "upgrade_info"), "level")).empty()) << uid;
    Value groups = at(at(call("bbs.getMyJoinGroup", who), "data"), "group_list");
    EXPECT_EQ(number(at(header, "join_bbs_num")), static_cast<long long>(count(groups))) << uid;
    // Starts at -1, so a header without an entry for 1018 fails even for a user whose list is
    // empty.
    long long records = -1;
    for (std::size_t i = 0; i < count(at(header, "applist")); ++i)
      if (number(at(at(at(header, "applist"), i), "aid")) == 1018)
        records = number(at(at(at(header, "applist"), i), "num"));
    long long listed = 0;
    // Reads page after page until the server says there is no more. The step has to equal the page
    // size: 45 records come as 20, 20 and 5, from starts 0, 20 and 40.
    for (int start = 0;; start += 20) {
      Value page = call("Record.getList", "start=" + std::to_string(start) + "&" + who);
      listed += static_cast<long long>(count(at(page, "news")));
      if (number(at(page, "hasmore")) == 0) break;
    }
    EXPECT_EQ(records, listed) << uid;
  }
}

TEST_F(DemoWorldAgreementTest, AFeedRowsCountsAndLikesAreTheDetailsOnes) {
  int compared = 0;
  for (const auto& item : feed()) {
    // Rows without a comment count have nothing to compare, and group topics are covered by the
    // test above.
    if (at(item, "cnum").isAbsent() || number(at(item, "ntype")) == 88) continue;
    long long ntype = number(at(item, "ntype"));
    // Rows of type 1018 carry their id in "rid", the others in "id".
    std::string id = text(at(item, ntype == 1018 ? "rid" : "id")), type = std::to_string(ntype);
    std::string what = "type=" + type + "&id=" + id;
    ++compared;
    Value comments = call("/comment/app.php", what + "&start=0&num=20");
    EXPECT_EQ(number(at(comments, "total")), number(at(item, "cnum"))) << what;
    EXPECT_EQ(number(at(comments, "tnum")), number(at(item, "tnum"))) << what;
    Value visitors = at(call("visitor.getVisitorList",
                             "type=" + type + "&objid=" + id + "&ownerid=" + text(at(item, "fuid"))),
                        "data");
    long long likes = 0;
    bool mine = false;
    for (std::size_t i = 0; i < count(visitors); ++i) {
      // The visitor list holds more than likes, so only entries marked "like" are counted.
      if (text(at(at(visitors, i), "type")) != "like") continue;
      ++likes;
      mine = mine || text(at(at(visitors, i), "uid")) == std::to_string(kDemoUid);
    }
    EXPECT_EQ(likes, number(at(item, "upnum"))) << what;
    // The row's "zan" is 1 exactly when the demo user is among those who liked the item.
    EXPECT_EQ(mine, number(at(item, "zan")) == 1) << what;
  }
  EXPECT_GT(compared, 30);
}

TEST_F(DemoWorldAgreementTest, ALikeAndACommentCountOnBothScreens) {
  Value item;
  // Takes the last row of type 1 that the demo user has not liked yet; on one already liked, the
  // count could not be expected to rise by one.
  for (const auto& candidate : feed())
    if (number(at(candidate, "ntype")) == 1 && number(at(candidate, "zan")) == 0) item = candidate;
  ASSERT_TRUE(item.isDictionary());
  std::string id = text(at(item, "id"));
  long long likes = number(at(item, "upnum")), comments = number(at(item, "cnum"));
  ASSERT_EQ(
      number(at(call("/common/up.php", "appid=1&id=" + id + "&touid=" + text(at(item, "fuid"))), "ret")), 1);
  ASSERT_EQ(number(at(call("/comment/post.php", "type=1&id=" + id + "&content=" + arg("好看")), "ret")), 1);
  bool found = false;
  // The feed is read again and the row found by its id, since its place is not relied on.
  for (const auto& again : feed()) {
    if (number(at(again, "ntype")) != 1 || text(at(again, "id")) != id) continue;
    found = true;
    EXPECT_EQ(number(at(again, "upnum")), likes + 1);
    EXPECT_EQ(number(at(again, "zan")), 1);
    EXPECT_EQ(number(at(again, "cnum")), comments + 1);
    EXPECT_EQ(text(at(at(at(again, "comments"), 0), "abscont")), "好看");
  }
  EXPECT_TRUE(found);
}

TEST_F(DemoWorldAgreementTest, AnAlbumPhotosCountsAreItsComments) {
  Value albums = at(call("/photo/albumlist.php", "fuid=10001"), "albums");
  std::string album;
  for (std::size_t i = 0; i < count(albums) && album.empty(); ++i)
    if (number(at(at(albums, i), "picnum")) > 0) album = text(at(at(albums, i), "albumid"));
  ASSERT_FALSE(album.empty());
  // Fetches the album's first photo anew at each use, so its counts are current.
  auto photo = [&] {
    return at(at(call("/photo/albumphotos.php", "albumid=" + album + "&fuid=10001"), "photos"), 0);
  };
  std::string pid = text(at(photo(), "pid"));
  // The first round compares the counts as seeded, the second after a comment and a like were
  // added. Each round adds one comment, so the final 2 also means that the photo started with
  // none.
  for (int round = 0; round < 2; ++round) {
    Value held = photo();
    EXPECT_EQ(number(at(held, "cnum")), number(at(call("/comment/app.php", "type=1&id=" + pid), "total")));
    EXPECT_EQ(number(at(held, "upnum")),
              number(at(at(call("Photo.getPhotoDetail", "ouid=10001&pid=" + pid), "data"), "upnum")));
    ASSERT_EQ(number(at(call("/comment/post.php", "type=1&id=" + pid + "&content=x"), "ret")), 1);
    ASSERT_EQ(number(at(call("/common/up.php", "appid=1&id=" + pid + "&touid=10001"), "ret")), 1);
  }
  EXPECT_EQ(number(at(photo(), "cnum")), 2);
}

TEST_F(DemoWorldAgreementTest, ATopicPageListsOnlyRecordsOfItsTopic) {
  for (const char* topic : {"#周末去哪儿#", "#手机桔瓦发语音#"}) {
    Value news = at(call("topic.getRecordTopicList", "topic=" + arg(topic) + "&start=0&num=50"), "news");
    ASSERT_GT(count(news), 0u) << topic;
    for (std::size_t i = 0; i < count(news); ++i)
      EXPECT_NE(segmentsText(at(at(news, i), "intro")).find(topic), std::string::npos) << i;
  }
}

// The feed writes an item's time as the detail page does from its "ctime": minutes,
// then hours on the same day, then the date.
class DemoWorldTimesTest : public DemoWorldAgreementTest {
 protected:
  void SetUp() override {
    // The clock must be set before the server starts, because the seeded items are dated back from
    // the time at that moment.
    clock_ = std::make_unique<testing_support::ScopedManualClock>(springNoon());
    DemoWorldAgreementTest::SetUp();
  }
  std::unique_ptr<testing_support::ScopedManualClock> clock_;
};

TEST_F(DemoWorldTimesTest, AFeedRowsTimeIsTheOneItsDetailWrites) {
  (*clock_)->advance(600);
  std::vector<Value> items = feed();
  ASSERT_GT(items.size(), 30u);
  // Items are half an hour apart from noon back.
  struct Case {
    std::size_t index;
    const char* label;
  } cases[] = {{0, "10分钟前"}, {1, "40分钟前"}, {3, "1小时前"}, {24, "12小时前"}, {25, "03月14日"}};
  for (const auto& c : cases) {
    EXPECT_EQ(number(at(items[c.index], "ctime")), static_cast<long long>(springNoon()) - 1800LL * c.index);
    EXPECT_EQ(text(at(items[c.index], "stime")), c.label) << c.index;
  }
  (*clock_)->advance(60);
  // The label is worked out when the feed is read, not stored: one more minute changes it.
  EXPECT_EQ(text(at(feed()[0], "stime")), "11分钟前");
}

// ---- The group world outlives the sandbox ----

TEST(GroupWorldTest, WhatUsersDidInGroupsOutlivesARestart) {
  testing_support::TempDir dir;
  sandbox::SandboxServer::Options options;
  options.dbPath = (dir.path() / "sandbox.db").string();
  // Asks the server object directly as the demo user, without HTTP or signing, so it also works on
  // a server that was only opened. A call with files counts as a POST.
  auto invoke = [](sandbox::SandboxServer& server, const std::string& method,
                   std::vector<std::pair<std::string, std::string>> query,
                   std::vector<sandbox::FilePart> files = {}) {
    sandbox::InnerCall call;
    call.method = files.empty() ? "GET" : "POST";
    call.uid = kDemoUid;
    call.query = std::move(query);
    call.files = std::move(files);
    return server.answerInner(method, call).value_or(Value());
  };
  const std::string topic = std::to_string(GroupRoutes::kFirstTopicId + 2), gid = "101";
  std::string picture;
  {
    // Only opened, never listening. The end of this block destroys it, so the second sandbox finds
    // the file released, as after a real restart.
    sandbox::SandboxServer first(options);
    ASSERT_TRUE(first.open());
    ASSERT_EQ(number(at(invoke(first, "bbs.postComment",
                               {{"content", "重启前"},
                                {"fuid", "10001"},
                                {"gid", gid},
                                {"topicid", topic},
                                {"objtype", "1"},
                                {"objid", topic}}),
                        "ret")),
              1);
    ASSERT_EQ(number(at(invoke(first, "bbs.doCollectTopic", {{"topicid", topic}, {"gid", gid}}), "ret")), 1);
    ASSERT_EQ(number(at(invoke(first, "bbs.joinGroup", {{"gids", "140"}}), "ret")), 1);
    Value posted = invoke(first, "bbs.postTopic",
                          {{"content", "重启前发的图"}, {"gid", gid}, {"fuid", "10001"}, {"num", "1"}},
                          {{"pic", "pic", "image/png", "PNG-BYTES"}});
    picture = text(at(at(posted, "data"), "pic"));
    ASSERT_FALSE(picture.empty());
  }
  sandbox::SandboxServer second(options);
  // This one does listen, because the picture is fetched over HTTP below.
  ASSERT_TRUE(second.start());
  Value comments = at(at(invoke(second, "bbs.getCommentList", {{"topicid", topic}, {"gid", gid}}), "data"),
                      "comment_list");
  EXPECT_EQ(segmentsText(at(at(comments, 0), "content")), "重启前");
  Value collected = at(at(invoke(second, "bbs.getMyCollectList", {}), "data"), "list");
  EXPECT_EQ(text(at(at(collected, 0), "topicid")), topic);
  Value joined = at(at(invoke(second, "bbs.getMyJoinGroup", {}), "data"), "group_list");
  bool in = false;
  for (std::size_t i = 0; i < count(joined); ++i) in = in || text(at(at(joined, i), "gid")) == "140";
  EXPECT_TRUE(in);
  // The posted topic and its picture, served again.
  Value newest = at(
      at(at(invoke(second, "bbs.getTopicList", {{"gid", gid}, {"type", "2"}, {"start", "0"}, {"num", "1"}}),
            "data"),
         "topic_list"),
      0);
  EXPECT_EQ(segmentsText(at(newest, "content")), "重启前发的图");
  httplib::Client client("127.0.0.1", second.port());
  // Drops everything before "/upload/": the address was written by the first sandbox, and the
  // request has to go to the second one's port.
  auto res = client.Get(picture.substr(picture.find("/upload/")).c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "PNG-BYTES");
  second.stop();
}

}  // namespace
