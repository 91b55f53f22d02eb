/*
 * Checks how LoginRequest turns a server's answer into a result code and a stored session. Most
 * tests send a login or a captcha retry to the sandbox server, wait until the delegate is called,
 * and then compare the code, the ope value and what ZAConfigs holds. Failure cases swap the API
 * host for a dead port or for a small local server that answers slowly, too much or with an error
 * page. The last two tests call the answer parser and the date text directly, with no server. A
 * test that counts on having no session clears it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "../core/EngineSandbox.h"
#include "account/LoginRequest.h"
#include "core/MyUserInfo.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Preferences.h"
#include "support/LocalHttpServer.h"

namespace {

using engine_test::EngineSandboxTest;

// Keeps the latest answer only. An empty optional means that none has come yet, which is what the
// waiting loops test.
class Owner : public LoginRequestDelegate {
 public:
  void requestOver(int code, int ope, const base::DictionaryRef& params) override {
    result = {code, ope, params};
  }
  struct Result {
    int code;
    int ope;
    base::DictionaryRef params;
  };
  std::optional<Result> result;
};

class LoginRequestTest : public EngineSandboxTest {
 protected:
  // Runs one request from start to answer. The owner is declared before the request and so
  // outlives it, which keeps the delegate pointer valid. If no answer comes in time the check
  // fails without stopping the test, and the -999 result with null params stands in for the
  // missing one.
  Owner::Result login(const std::function<void(LoginRequest&)>& start) {
    Owner owner;
    LoginRequest request;
    request.setDelegate(&owner);
    start(request);
    EXPECT_TRUE(waitFor([&] { return owner.result.has_value(); }));
    return owner.result.value_or(Owner::Result{-999, -999, nullptr});
  }
};

TEST_F(LoginRequestTest, TheDemoAccountGetsASessionAndWrongCredentialsLeaveTheOldOne) {
  // Clears the session, so the uid and token read below can only come from this login.
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
  auto ok = login([](LoginRequest& r) { r.doLogin("demo@tavelo.test", "tavelo123"); });
  EXPECT_EQ(ok.code, 1);
  EXPECT_EQ(ok.ope, 0);
  auto& configs = ZAConfigs::sharedInstance();
  EXPECT_EQ(configs.uid(), "10001");
  ASSERT_TRUE(configs.accessToken());
  EXPECT_FALSE(configs.myUserInfo()->isSemiAccount());

  struct Case {
    const char* account;
    const char* password;
    int code;
  } refused[] = {{"demo@tavelo.test", "wrong", 4001105}, {"nobody@tavelo.test", "x", 4001104}};
  for (const auto& c : refused) {
    // Each round starts from a signed-in state. The uid and token are noted before the attempt, so
    // the test shows that they are unchanged and not merely present.
    signIn();
    const auto uid = configs.uid();
    const auto token = configs.accessToken();
    auto result = login([&](LoginRequest& r) { r.doLogin(c.account, c.password); });
    EXPECT_EQ(result.code, c.code) << c.account;
    // A refused attempt used to end the session held before it.
    EXPECT_EQ(configs.uid(), uid) << c.account;
    EXPECT_EQ(configs.accessToken(), token) << c.account;
  }
}

// The guarded account: a challenge, a wrong answer (a new challenge), the right one.
TEST_F(LoginRequestTest, CaptchaDemandWrongCodeAndAcceptance) {
  const char* account = sandbox::SandboxServer::kCaptchaAccount;
  auto demand = login([&](LoginRequest& r) { r.doLogin(account, "tavelo123"); });
  ASSERT_EQ(demand.code, 8000);
  EXPECT_EQ(demand.ope, 0);
  ASSERT_TRUE(demand.params);
  std::string rcode = demand.params->get("rcode").stringValue();
  // The rcode ties the picture to the login: the same value is the key in the picture's address
  // and goes back with the typed code.
  EXPECT_NE(demand.params->get("captcha_url").stringValue().find("/interface/getcaptcha.php?key=" + rcode),
            std::string::npos);
  auto wrong = login([&](LoginRequest& r) { r.doCaptchaLogin(account, "tavelo123", rcode, "0000"); });
  EXPECT_EQ(wrong.code, 8010);
  EXPECT_EQ(wrong.ope, LoginRequest::kCaptchaRetry);
  // A wrong code brings a new challenge, 8010 where the first demand was 8000, and the next try
  // must use the rcode from that answer.
  rcode = wrong.params->get("rcode").stringValue();
  auto right = login([&](LoginRequest& r) {
    r.doCaptchaLogin(account, "tavelo123", rcode, sandbox::SandboxServer::kCaptchaCode);
  });
  EXPECT_EQ(right.code, 1);
  EXPECT_EQ(right.ope, LoginRequest::kCaptchaRetry);
}

// A plain login sent while a captcha retry is out used to carry the retry's code
// and be answered as a retry.
TEST_F(LoginRequestTest, APlainLoginDropsTheCaptchaOfAnEarlierRetry) {
  Owner owner;
  std::vector<int> opes;
  // Owner would overwrite the first answer with the second; this delegate collects the ope of
  // both.
  struct Many : LoginRequestDelegate {
    std::vector<int>* opes;
    void requestOver(int, int ope, const base::DictionaryRef&) override { opes->push_back(ope); }
  } many;
  many.opes = &opes;
  LoginRequest request;
  request.setDelegate(&many);
  request.doCaptchaLogin("demo@tavelo.test", "tavelo123", "r-1", "abcd");
  // Sent on the same request object before the retry has been answered, so both are out together.
  request.doLogin("demo@tavelo.test", "tavelo123");
  ASSERT_TRUE(waitFor([&] { return opes.size() == 2; }));
  // The two answers may come in either order, so they are sorted before comparing.
  std::sort(opes.begin(), opes.end());
  EXPECT_EQ(opes, (std::vector<int>{0, LoginRequest::kCaptchaRetry}));
}

// A retry that never reaches the server used to report nothing, leaving the
// captcha screen's overlay up for good.
TEST_F(LoginRequestTest, ACaptchaRetryThatFailsInTransportIsReported) {
  // Port 1 on the local machine, where no server is expected, so the connection itself fails and
  // there is no answer to parse.
  ZAConfigs::sharedInstance().setApiHostStr("http://127.0.0.1:1");
  auto result =
      login([](LoginRequest& r) { r.doCaptchaLogin("demo@tavelo.test", "tavelo123", "r-1", "abcd"); });
  EXPECT_EQ(result.code, LoginRequest::kUnreachable);
  EXPECT_EQ(result.ope, LoginRequest::kCaptchaRetry);
}

TEST_F(LoginRequestTest, HalfMadeAccountsAndCaptchaRetriesAreMarked) {
  auto semi = login([](LoginRequest& r) { r.doLogin("half@tavelo.test", "tavelo123"); });
  // A half-made account gets its own code, not 1, yet its user info is stored and marked as semi.
  EXPECT_EQ(semi.code, -100);
  EXPECT_TRUE(ZAConfigs::sharedInstance().myUserInfo()->isSemiAccount());

  auto retry =
      login([](LoginRequest& r) { r.doCaptchaLogin("demo@tavelo.test", "tavelo123", "r-1", "abcd"); });
  EXPECT_EQ(retry.code, 1);
  EXPECT_EQ(retry.ope, LoginRequest::kCaptchaRetry);
  // The captcha is spent with the answer: the next login is a plain one.
  auto next = login([](LoginRequest& r) { r.doLogin("demo@tavelo.test", "tavelo123"); });
  EXPECT_EQ(next.ope, 0);
}

TEST_F(LoginRequestTest, AnUnreachableServerReportsMinusOne) {
  ZAConfigs::sharedInstance().setApiHostStr("http://127.0.0.1:1");
  auto result = login([](LoginRequest& r) { r.doLogin("demo@tavelo.test", "tavelo123"); });
  // Written as a number, where the captcha test above uses the constant, so this also pins the
  // value that delegates receive.
  EXPECT_EQ(result.code, -1);
  EXPECT_EQ(result.ope, 0);
}

TEST_F(LoginRequestTest, ServersThatAnswerBadlyAreToldApart) {
  testing_support::LocalHttpServer web;
  web.Post("/slow/oauth/access_token.json", [](const httplib::Request&, httplib::Response& res) {
    // Five times the 0.3 second limit set below, so the client gives up first.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("{}", "application/json");
  });
  web.Post("/huge/oauth/access_token.json", [](const httplib::Request&, httplib::Response& res) {
    // The prefix adds 14 bytes to a filler that already fills the limit, so the body is too large
    // although it starts like a real session.
    res.set_content("oauth_token=t&" + std::string(LoginRequest::kMaxAnswerBytes, 'x'),
                    "application/x-www-form-urlencoded");
  });
  web.Post("/broken/oauth/access_token.json", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("<html><body>Internal Server Error</body></html>", "text/html");
  });
  web.start();
  auto& configs = ZAConfigs::sharedInstance();
  // The time limit is shared by all requests in the process, so the old value is kept and put back
  // after the loop.
  const double timeOut = base::HttpRequest::defaultTimeOutSeconds();
  base::HttpRequest::setDefaultTimeOutSeconds(0.3);
  struct Case {
    std::string path;
    int code;
    int status;
    // Empty when the server did answer. "/broken" delivers a 500 page with no error number in it,
    // hence code 0 and no transport error; "/huge" has a transport error although status 200 had
    // arrived.
    std::optional<int> transport;
  } cases[] = {
      // A server that never answers was reported as a wrong password (4001105).
      {"/slow", LoginRequest::kUnreachable, 0, base::HttpRequest::kTimedOut},
      {"/broken", 0, 500, std::nullopt},
      // More than any sign-in answer: the network failed, not the password.
      {"/huge", LoginRequest::kUnreachable, 200, base::HttpRequest::kTooLarge},
  };
  for (const auto& c : cases) {
    // The path becomes part of the host setting, and the request adds its own
    // "/oauth/access_token.json" to it, which picks one of the three handlers.
    configs.setApiHostStr(web.url(c.path));
    Owner owner;
    // Built here and not through login(), because the status and transport error are read from the
    // request after the answer.
    LoginRequest request;
    request.setDelegate(&owner);
    request.doLogin("demo@tavelo.test", "tavelo123");
    ASSERT_TRUE(waitFor([&] { return owner.result.has_value(); })) << c.path;
    EXPECT_EQ(owner.result->code, c.code) << c.path;
    EXPECT_EQ(request.lastHttpStatus(), c.status) << c.path;
    EXPECT_EQ(request.lastTransportError()
                  ? std::optional<int>(static_cast<int>(request.lastTransportError()->code))
                  : std::nullopt,
              c.transport)
        << c.path;
  }
  base::HttpRequest::setDefaultTimeOutSeconds(timeOut);
}

TEST_F(LoginRequestTest, ASessionThatCannotBeStoredIsNotReportedAsSuccess) {
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
  // The credential store's key file is a symlink: the store refuses to write.
  std::filesystem::remove(dir_ / "credentials.key");
  std::filesystem::create_symlink(dir_ / "elsewhere", dir_ / "credentials.key");
  auto result = login([](LoginRequest& r) { r.doLogin("demo@tavelo.test", "tavelo123"); });
  // The server accepts these credentials, so the code comes from the failed storing. The checks
  // below make sure that no half of the session stays behind, neither in the configs nor in the
  // preferences.
  EXPECT_EQ(result.code, LoginRequest::kSessionNotStored);
  auto& configs = ZAConfigs::sharedInstance();
  EXPECT_FALSE(configs.uid());
  EXPECT_FALSE(configs.accessToken());
  EXPECT_FALSE(base::Preferences::standard().contains("user_id"));
}

// The answer parser on its own: what decides between a session, a captcha and a refusal.
TEST(LoginAnswerTest, BodiesAreReadAsTheServiceWritesThem) {
  using Kind = LoginRequest::Answer::Kind;
  struct Case {
    std::string body;
    Kind kind;
    int number;  // captcha or error code
  } cases[] = {
      {"oauth_token=t&oauth_token_secret=s%26x&user_id=7&is_semi_account=1", Kind::Session, 0},
      {"oauth_token=t&oauth_token_secret=s", Kind::Refused, 0},  // no user id
      // Empty halves and ids that are not user ids (they would name folders) are no session.
      {"oauth_token=&oauth_token_secret=&user_id=../../etc", Kind::Refused, 0},
      {"oauth_token=t&oauth_token_secret=s&user_id=../../etc", Kind::Refused, 0},
      {"oauth_token=t&oauth_token_secret=s&user_id=", Kind::Refused, 0},
      {"oauth_token=t&oauth_token_secret=&user_id=7", Kind::Refused, 0},
      {"oauth_token=&oauth_token_secret=s&user_id=7", Kind::Refused, 0},
      {"oauth_token=t&oauth_token_secret=s&user_id=7x", Kind::Refused, 0},
      {R"({"captcha":8010,"rcode":"r","captcha_url":"http://c"})", Kind::Captcha, 8010},
      {R"({"error":"4001105:帐号或密码不对"})", Kind::Refused, 4001105},
      {R"({"error":" -7x"})", Kind::Refused, -7},
      {"<html>oauth_token</html>", Kind::Refused, 0},
      {"[1,2]", Kind::Refused, 0},
      {"", Kind::Refused, 0},
  };
  for (const auto& c : cases) {
    auto a = LoginRequest::parseAnswer(c.body);
    EXPECT_EQ(a.kind, c.kind) << c.body;
    // A challenge is compared by its captcha number, everything else by errorCode, so a session
    // must leave errorCode at 0. The error number is read from the front of the text: "4001105:"
    // and the words after it give 4001105, and " -7x" gives -7, with the leading space and the
    // trailing letter ignored.
    EXPECT_EQ(a.kind == Kind::Captcha ? a.captcha : a.errorCode, c.number) << c.body;
  }
  // Relies on the full session staying first in the table. Its secret is written "s%26x" and must
  // come out decoded as "s&x".
  auto session = LoginRequest::parseAnswer(cases[0].body);
  EXPECT_EQ(session.secret, "s&x");
  EXPECT_EQ(session.uid, "7");
  EXPECT_TRUE(session.semiAccount);
}

TEST(LoginRequestDateTest, ExpiryDatesUseThePlatformsDateText) {
  EXPECT_EQ(LoginRequest::dateDescription(base::Date(0)), "1970-01-01 00:00:00 +0000");
  // 1700000000 seconds are 19675 whole days and 80000 seconds, and those 80000 seconds are
  // 22:13:20. The text is in UTC, whatever the machine's time zone.
  EXPECT_EQ(LoginRequest::dateDescription(base::Date(1700000000)), "2023-11-14 22:13:20 +0000");
}

}  // namespace
