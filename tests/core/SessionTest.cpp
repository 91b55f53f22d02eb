// Configuration, session and signed requests against the in-process sandbox.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/MyUserInfo.h"
#include "core/UtilsOauth.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_URL.h"
#include "core/ZAUtils_Update20Wrapper.h"
#include "core/ZEDataRequest.h"
#include "core/ZERequestBuilder.h"
#include "platform/base/CredentialStore.h"
#include "platform/base/DeviceInfo.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/base/TimeZone.h"
#include "platform/base/UrlCoding.h"
#include "platform/gfx/ImageObject.h"
#include "sandbox/SandboxServer.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

using base::Value;

// Gives each test an empty home directory and a sandbox server of its own. The configuration is a
// shared instance built on first use from what is stored in that home, so its reset points decide
// which stored state a test sees.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is redirected first, so that a configuration created from here on reads and
    // writes the temporary home.
    base::Paths::setDataDirOverride(home_.path());
    ZAConfigs::resetSharedInstance();
    sandbox::SandboxServer::Options options;
    // The key pair of each host row is registered, so requests verify whichever row the
    // configuration settles on.
    for (const auto& row : ZAConfigs::hostTable())
      options.consumers.push_back({row.consumerKey, row.consumerSecret});
    server_ = std::make_unique<sandbox::SandboxServer>(options);
    // Echoes two user ids: "uid" is the one the server worked out for the call, "inner_uid" is the
    // plain field in the inner path. Comparing them shows whether signing and path filling agree.
    server_->addInnerRoute("/test/whoami.php", [](const sandbox::InnerCall& call, sandbox::SandboxDatabase&) {
      return Value(base::Dictionary::make({{"ret", 1},
                                           {"uid", (long long)call.uid},
                                           {"inner_uid", call.arg("uid")},
                                           {"text", call.arg("text")},
                                           {"files", (long long)call.files.size()}}));
    });
    ASSERT_TRUE(server_->start());
    // Stored before a test first asks for the configuration, which takes its API host from this
    // preference when it is created.
    EXPECT_TRUE(base::Preferences::standard().set("api_host", server_->baseUrl()));
  }
  void TearDown() override {
    server_->stop();
    // The instance is dropped while the override still points at the temporary home, then the
    // override is lifted.
    ZAConfigs::resetSharedInstance();
    base::Paths::setDataDirOverride({});
  }

  // Stands in for an app restart: the next sharedInstance() call has only the stored state to
  // build from. References to the old instance must not be used afterwards.
  static void restart() { ZAConfigs::resetSharedInstance(); }

  // Runs a request on this thread's loop; answers the JSON body (absent on failure).
  static Value send(const std::shared_ptr<base::HttpRequest>& r) {
    bool done = false;
    // Success and failure both end the wait; which of them happened is read from error() below.
    r->setCompletionBlock([&](auto&) { done = true; });
    r->setFailedBlock([&](auto&) { done = true; });
    r->startAsynchronous();
    EXPECT_TRUE(base::RunLoop::current().runUntil([&] { return done; }, 10));
    if (r->error()) return {};
    // A body that is not JSON also ends up as an absent value, so callers test isDictionary()
    // before reading fields.
    return base::Json::parse(r->responseString()).value_or({});
  }

  // The x_auth sign-in, answered with a form-encoded session or a JSON error.
  std::string login(const std::string& account, const std::string& password) {
    auto& configs = ZAConfigs::sharedInstance();
    std::string url = configs.apiHostStr() + "/oauth/access_token.json";
    auto params = base::Dictionary::make({{"x_auth_mode", "client_auth"},
                                          {"x_auth_username", account},
                                          {"x_auth_password", password},
                                          {"getsimi", "1"},
                                          {"scope", "basic create_records"}});
    // Adds its arguments to params in place, so it has to run before the loop that copies params
    // into the form.
    UtilsOauth::utilityAppendPublicArgs(params, url, true, "1.0");
    auto r = base::HttpRequest::formRequestWithURL(url);
    for (const auto& [k, v] : *params) r->setPostValue(k, v.stringValue());
    send(r);
    std::string body = r->responseString();
    // A refusal is handed back word for word and leaves the configuration untouched, which lets
    // tests compare the exact error text.
    if (body.find("oauth_token") == std::string::npos) return body;
    std::map<std::string, std::string> pairs;
    std::size_t pos = 0;
    // Splits at "&" first and decodes each value afterwards, so an encoded "&" inside a token
    // cannot cut it in two. For "a=1&b=2" the first piece ends at 3, pos moves to 4, and the
    // second piece runs to the end of the body.
    while (pos < body.size()) {
      auto amp = body.find('&', pos);
      if (amp == std::string::npos) amp = body.size();
      auto piece = body.substr(pos, amp - pos);
      auto eq = piece.find('=');
      if (eq != std::string::npos) pairs[piece.substr(0, eq)] = base::percentDecode(piece.substr(eq + 1));
      pos = amp + 1;
    }
    // A key missing from the answer reads as an empty string here, so a missing is_semi_account
    // counts as "not half made".
    configs.setupOAuthSuccesWithToken(pairs["oauth_token"], pairs["oauth_token_secret"], pairs["user_id"]);
    configs.myUserInfo()->setIsSemiAccount(pairs["is_semi_account"] == "1");
    // Written out at once, because a later restart() finds only what is on disk.
    configs.myUserInfo()->sychronizeToDisk();
    return "ok";
  }

  // Describes a call to the echo route through the agent: the inner path travels as the "rurl"
  // parameter, with its empty uid field filled in by convertTo20URL() at the time of the call.
  // Sign in first if the user id is to appear there. Method 0 is GET and 1 is POST.
  std::shared_ptr<ZEDataRequest> whoami(int method) {
    auto d = ZEDataRequest::dataRequest();
    d->setRequestApi("/mobile/agent3.json");
    d->setHttpMethod(method);
    d->requestParams()->set("rurl",
                            ZAUtils_URL::sharedInstance().convertTo20URL("/test/whoami.php?&uid=&n=1"));
    // A GET value cannot hold both a space and the text "%20": both travel as %2520.
    d->requestParams()->set("text", method == 0 ? "a b&c 你好" : "a b&c 你好 %20");
    return d;
  }

  testing_support::TempDir home_;
  std::unique_ptr<sandbox::SandboxServer> server_;
};

// Sends the same call both ways, since GET and POST carry their arguments differently and the
// signature has to verify for each. The text mixes a space, "&" and Chinese so that an encoding
// slip would show in the echo.
TEST_F(SessionTest, SignedGetAndMultipartPostVerifyForTheSignedInUser) {
  ASSERT_EQ(login("demo@tavelo.test", "tavelo123"), "ok");
  auto& configs = ZAConfigs::sharedInstance();
  EXPECT_TRUE(configs.logined());
  EXPECT_EQ(configs.uid(), "10001");

  auto get = ZERequestBuilder::build(whoami(0));
  EXPECT_EQ(get->timeOutSeconds(), 30);
  EXPECT_FALSE(get->useCookiePersistence());
  Value answer = send(get);
  ASSERT_TRUE(answer.isDictionary()) << get->responseString();
  EXPECT_EQ(answer.dictionaryValue()->get("uid").intValue(), 10001);
  EXPECT_EQ(answer.dictionaryValue()->get("inner_uid").stringValue(), "10001");
  EXPECT_EQ(answer.dictionaryValue()->get("text").stringValue(), "a b&c 你好");

  auto postDescription = whoami(1);
  postDescription->dataParams()->set("voice", Value(base::Bytes{1, 2, 3}));
  postDescription->imageParams()->set("photo", Value(gfx::ImageObject::make(gfx::Image::create(4, 4))));
  // A plain string among the image parameters is dropped, so the server counts two files, the
  // voice and the photo, not three.
  postDescription->imageParams()->set("notAnImage", "text");
  auto post = ZERequestBuilder::build(postDescription);
  EXPECT_TRUE(post->useCookiePersistence());
  // Looks at the second half of buildBody(), the content type, which must name the boundary for
  // the server to split the parts.
  EXPECT_NE(post->buildBody().second.find("multipart/form-data; charset=utf-8; boundary="),
            std::string::npos);
  answer = send(post);
  ASSERT_TRUE(answer.isDictionary()) << post->responseString();
  EXPECT_EQ(answer.dictionaryValue()->get("uid").intValue(), 10001);
  EXPECT_EQ(answer.dictionaryValue()->get("text").stringValue(), "a b&c 你好 %20");
  EXPECT_EQ(answer.dictionaryValue()->get("files").intValue(), 2);
  // The echoed answers alone would not reveal a request that was refused along the way, so the
  // server's own count is checked too.
  EXPECT_EQ(server_->rejectedCount(), 0);
}

// Which signature is used depends on the session's token, not on logined(): without one the
// arguments carry "sig", with one "oauth_signature", even for a half-made account.
TEST_F(SessionTest, AnonymousAndHalfMadeAccountsSignTheirOwnWay) {
  auto& configs = ZAConfigs::sharedInstance();
  EXPECT_FALSE(configs.logined());
  auto anonymous = whoami(0);
  auto args = ZERequestBuilder::signaturedArgs(*anonymous);
  EXPECT_TRUE(args.args->contains("sig"));
  // The rurl argument is already percent-encoded at this stage, so "&uid=&" has to be looked for
  // as "%26uid%3D%26".
  EXPECT_NE(args.args->get("rurl").stringValue().find("%26uid%3D%26"), std::string::npos);  // empty uid
  // Built from the arguments just inspected, so what is checked is also what is sent. The server
  // answers uid 0 for a caller without a session.
  Value answer = send(ZERequestBuilder::createGetRequest(anonymous, args));
  ASSERT_TRUE(answer.isDictionary());
  EXPECT_EQ(answer.dictionaryValue()->get("uid").intValue(), 0);

  ASSERT_EQ(login("half@tavelo.test", "tavelo123"), "ok");
  EXPECT_FALSE(configs.logined());  // half made: not logged in...
  args = ZERequestBuilder::signaturedArgs(*whoami(0));
  EXPECT_TRUE(args.args->contains("oauth_signature"));  // ...but signs like a signed-in user
  answer = send(ZERequestBuilder::createGetRequest(whoami(0), args));
  ASSERT_TRUE(answer.isDictionary());
  EXPECT_EQ(answer.dictionaryValue()->get("uid").intValue(), 10100);
}

// Covers a wrong password, an unknown account and a request signed with the wrong secret, each
// with its own error code.
TEST_F(SessionTest, RefusedLoginsAndForgedRequests) {
  EXPECT_EQ(login("demo@tavelo.test", "wrong"), R"({"error":"4001105:帐号或密码不对"})");
  EXPECT_EQ(login("nobody@tavelo.test", "tavelo123"), R"({"error":"4001104:帐号不存在"})");
  ASSERT_EQ(login("demo@tavelo.test", "tavelo123"), "ok");
  // Only the secret changes. The token still names a real session, so the server gets as far as
  // the signature and refuses that.
  ZAConfigs::sharedInstance().setTokenSecret(std::string("not-the-secret"));
  Value answer = send(ZERequestBuilder::build(whoami(0)));
  EXPECT_EQ(answer.dictionaryValue()->get("error").stringValue(), "40101:签名无效");
}

TEST_F(SessionTest, SessionSurvivesARestartAndLogoutClearsIt) {
  ASSERT_EQ(login("demo@tavelo.test", "tavelo123"), "ok");
  // Copied out, because the instance that holds the token is dropped by the restart on the next
  // line.
  std::string token = *ZAConfigs::sharedInstance().accessToken();
  restart();
  auto& configs = ZAConfigs::sharedInstance();
  EXPECT_TRUE(configs.logined());
  EXPECT_EQ(configs.uid(), "10001");
  // From here to the signed request below, everything comes from storage: the user id, the token,
  // the profile and the API host.
  EXPECT_EQ(configs.accessToken(), token);
  EXPECT_EQ(configs.myUserInfo()->uid(), "10001");
  EXPECT_EQ(configs.apiHostStr(), server_->baseUrl());
  EXPECT_TRUE(configs.isRegisteredForReachability());
  Value answer = send(ZERequestBuilder::build(whoami(0)));
  EXPECT_EQ(answer.dictionaryValue()->get("uid").intValue(), 10001);

  // Logout has to clear several stores: the preferences, the credential store and the profile
  // file. The API host is a setting rather than part of the session and stays.
  configs.handlUserLogout();
  EXPECT_FALSE(configs.logined());
  EXPECT_FALSE(configs.uid());
  EXPECT_FALSE(configs.isRegisteredForReachability());
  EXPECT_FALSE(base::Preferences::standard().contains("user_id"));
  EXPECT_EQ(base::Preferences::standard().getString("api_host"), server_->baseUrl());
  EXPECT_FALSE(base::CredentialStore::standard().password(ZAConfigs::kCredentialService, "10001"));
  EXPECT_FALSE(std::filesystem::exists(MyUserInfo::cachePathOfMyUserInfo()));
  // A second restart shows that nothing left on disk brings the session back.
  restart();
  EXPECT_FALSE(ZAConfigs::sharedInstance().logined());
}

// A setup call with no values ends the session in memory and deletes the stored credential, yet
// leaves "user_id" in the preferences. The id is therefore absent until the restart and "123"
// after it, still without a token.
TEST_F(SessionTest, FailedLoginClearsTheTokenButKeepsTheUserId) {
  auto& configs = ZAConfigs::sharedInstance();
  configs.setupOAuthSuccesWithToken(std::string("t"), std::string("s"), std::string("123"));
  configs.setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_FALSE(configs.accessToken());
  EXPECT_FALSE(configs.uid());
  EXPECT_EQ(base::Preferences::standard().getString("user_id"), "123");
  EXPECT_FALSE(base::CredentialStore::standard().password(ZAConfigs::kCredentialService, "123"));
  restart();
  EXPECT_FALSE(ZAConfigs::sharedInstance().accessToken());
  EXPECT_EQ(ZAConfigs::sharedInstance().uid(), "123");
}

TEST_F(SessionTest, TokenPairsWithAmpersandsRoundTripAndTheOldFormStillReads) {
  // The stored pair is joined with "&", so a token or secret that holds one has to be encoded to
  // come back whole.
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(std::string("a&b=%"), std::string("c&d"),
                                                        std::string("5"));
  restart();
  EXPECT_EQ(ZAConfigs::sharedInstance().accessToken(), "a&b=%");
  EXPECT_EQ(ZAConfigs::sharedInstance().tokenSecret(), "c&d");

  // The old form is unencoded and is cut at the first "&": "tok&sec&x" gives the token "tok" and
  // the secret "sec&x".
  EXPECT_TRUE(base::CredentialStore::standard().setPassword(ZAConfigs::kCredentialService, "5", "tok&sec&x"));
  restart();
  EXPECT_EQ(ZAConfigs::sharedInstance().accessToken(), "tok");
  EXPECT_EQ(ZAConfigs::sharedInstance().tokenSecret(), "sec&x");

  EXPECT_TRUE(
      base::CredentialStore::standard().setPassword(ZAConfigs::kCredentialService, "5", "no-separator"));
  restart();
  EXPECT_FALSE(ZAConfigs::sharedInstance().accessToken());
}

// The first case pairs a sound token with a user id that is a path; the others pair a sound id
// with a missing token or secret. Each one alone must be enough to void the session.
TEST_F(SessionTest, AStoredSessionWithoutTokenOrWithABadUserIdIsNoSession) {
  struct Case {
    std::string uid, pair;
  } cases[] = {{"../../etc", ZAConfigs::encodeTokenPair("t", "s")},
               {"10001", ZAConfigs::encodeTokenPair("", "")},
               {"10001", ZAConfigs::encodeTokenPair("t", "")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uid + " " + c.pair);
    ASSERT_TRUE(base::Preferences::standard().set("user_id", c.uid));
    ASSERT_TRUE(base::Preferences::standard().synchronize());
    // Credentials are filed under the user id, so the pair is stored under the same id as the
    // preference, even the odd one.
    ASSERT_TRUE(base::CredentialStore::standard().setPassword(ZAConfigs::kCredentialService, c.uid, c.pair));
    restart();
    EXPECT_FALSE(ZAConfigs::sharedInstance().logined());
    EXPECT_FALSE(ZAConfigs::sharedInstance().accessToken());
  }
  EXPECT_FALSE(ZAConfigs::sharedInstance().uid() == std::optional<std::string>("../../etc"));
}

TEST_F(SessionTest, StoredApiHostIsCheckedAndConsumerPairCanBeOverridden) {
  auto rows = ZAConfigs::hostTable();
  struct Case {
    Value stored;
    std::string host;
    int type;
  };
  // A value that is not a usable http address falls back to row 2. The address of a known row
  // selects that row. Another valid http address is kept as it is, with type 0 and so the consumer
  // pair of row 0.
  const Case cases[] = {
      {Value(), rows[2].host, 2},
      {"ftp://files.example", rows[2].host, 2},
      {"javascript:alert(1)", rows[2].host, 2},
      {"http://", rows[2].host, 2},
      {"http://host with space", rows[2].host, 2},
      {Value(42), rows[2].host, 2},
      {rows[1].host, rows[1].host, 1},
      {"http://127.0.0.1:9", "http://127.0.0.1:9", 0},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(base::Preferences::standard().set("api_host", c.stored));
    restart();
    auto& configs = ZAConfigs::sharedInstance();
    EXPECT_EQ(configs.apiHostStr(), c.host) << c.stored.description();
    EXPECT_EQ(configs.hostType(), c.type) << c.stored.description();
    EXPECT_EQ(configs.consumerKey(), rows[c.type].consumerKey);
  }
  // Rows 1 and 2 share a key, so the key check in the loop cannot tell them apart; the hostType()
  // check does.
  EXPECT_EQ(rows[1].consumerKey, rows[2].consumerKey);
  EXPECT_EQ(rows[0].consumerKey.size(), 32u);

  // The overrides are picked up when the configuration is created, hence the restart after setting
  // them.
  setenv("TAVELO_CONSUMER_KEY", "k-override", 1);
  setenv("TAVELO_CONSUMER_SECRET", "s-override", 1);
  restart();
  EXPECT_EQ(ZAConfigs::sharedInstance().consumerKey(), "k-override");
  EXPECT_EQ(ZAConfigs::sharedInstance().consumerSecret(), "s-override");
  // The environment belongs to the whole process, so later tests would otherwise sign with a pair
  // the sandbox does not know.
  unsetenv("TAVELO_CONSUMER_KEY");
  unsetenv("TAVELO_CONSUMER_SECRET");
}

TEST_F(SessionTest, OldClientAccountIsMigratedOnceAtCreation) {
  restart();
  // The old account file must be in place before the next sharedInstance() call, because the
  // migration runs while the instance is being created.
  std::filesystem::copy_file(testing_support::fixturePath("account0.bin"),
                             ZAUtils_Update20Wrapper::accountFilePath());
  auto& configs = ZAConfigs::sharedInstance();
  EXPECT_EQ(configs.uid(), "123456789012");
  EXPECT_EQ(configs.accessToken(), "tok&en=1");
  EXPECT_EQ(configs.tokenSecret(), "sec ret");
  EXPECT_EQ(configs.myUserInfo()->name(), "老用户");
  EXPECT_EQ(configs.myUserInfo()->loginAccount(), "old@tavelo.test");
  EXPECT_FALSE(std::filesystem::exists(ZAUtils_Update20Wrapper::accountFilePath()));
  EXPECT_EQ(base::Preferences::standard().getString("user_id"), "123456789012");
  // The old file is gone by now, so these values can only come from the new storage that the
  // migration filled.
  restart();
  EXPECT_EQ(ZAConfigs::sharedInstance().accessToken(), "tok&en=1");
  EXPECT_EQ(ZAConfigs::sharedInstance().myUserInfo()->name(), "老用户");
}

TEST(ZAUtilsURL, InnerPathsGetTheUserIdAndVersionFields) {
  testing_support::TempDir home;
  // This test does without the fixture and so redirects the data directory and resets the
  // configuration itself, at both ends.
  base::Paths::setDataDirOverride(home.path());
  ZAConfigs::resetSharedInstance();
  auto& url = ZAUtils_URL::sharedInstance();
  std::string signedOut = url.convertTo20URL("/friend/getuserinfos.php?&uid=&uids=42");
  // Only the start is compared, since the version fields that follow vary. The empty uid stays
  // empty while nobody is signed in, and "uids" is left alone.
  EXPECT_EQ(signedOut.rfind("/friend/getuserinfos.php?&uid=&uids=42&api_version=", 0), 0u) << signedOut;
  ZAConfigs::sharedInstance().setUid(std::string("123"));
  std::string v = ZAConfigs::sharedInstance().appVersionString();
  // Both empty uid fields become 123. The verify field loses its name and its value is joined to
  // what precedes it, so "&uid=&verify=abc" turns into "&uid=123abc".
  EXPECT_EQ(url.convertTo20URL("/a?&uid=&b=1&uid=&verify=abc", 7),
            "/a?&uid=123&b=1&uid=123abc&api_version=" + v + "&version=iphone-" + v +
                "&rt=json&byte_order=0&deviceOS=iOS" + base::DeviceInfo::systemVersion());
  // The size goes in according to the form of the path: as a folder before the file name for the
  // "bbs" address, or by turning "/s/" into "/t/<size>/". Other addresses pass through unchanged,
  // and no address gives none.
  EXPECT_EQ(
      ZAUtils_URL::imageUrlWithSize(std::string("http://i/i3/client/app/zozododo3/bbs/x.jpg"), "s80x80"),
      "http://i/i3/client/app/zozododo3/bbs/s80x80/x.jpg");
  EXPECT_EQ(ZAUtils_URL::imageUrlWithSize(std::string("http://i/s/f/zozododo3/x.jpg"), "s160x160"),
            "http://i/t/s160x160/f/zozododo3/x.jpg");
  EXPECT_EQ(ZAUtils_URL::imageUrlWithSize(std::string("http://i/x.jpg"), "s80x80"), "http://i/x.jpg");
  EXPECT_FALSE(ZAUtils_URL::imageUrlWithSize(std::nullopt, "s80x80"));
  ZAConfigs::resetSharedInstance();
  base::Paths::setDataDirOverride({});
}

// Today's month and day are those of the device's zone, not of UTC.
TEST(ZAConfigsDate, TodayIsTheDevicesCalendarDay) {
  // At this moment it is 06:13 on the 15th in Shanghai, eight hours ahead, and 14:13 on the 14th
  // in Los Angeles, eight hours behind.
  testing_support::ScopedManualClock clock{1700000000};  // 2023-11-14 22:13:20 UTC
  base::TimeZone::setDevice(*base::TimeZone::byId("Asia/Shanghai"));
  EXPECT_EQ(ZAConfigs::formateDateToString(), "11-15");
  base::TimeZone::setDevice(*base::TimeZone::byId("America/Los_Angeles"));
  EXPECT_EQ(ZAConfigs::formateDateToString(), "11-14");
  base::TimeZone::resetDevice();
}

}  // namespace
