#include <gtest/gtest.h>

#include <optional>

#include "../core/EngineSandbox.h"
#include "account/LoginRequest.h"
#include "core/MyUserInfo.h"

namespace {

using engine_test::EngineSandboxTest;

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
  Owner::Result login(const std::function<void(LoginRequest&)>& start) {
    Owner owner;
    LoginRequest request;
    request.setDelegate(&owner);
    start(request);
    EXPECT_TRUE(waitFor([&] { return owner.result.has_value(); }));
    return owner.result.value_or(Owner::Result{-999, -999, nullptr});
  }
};

TEST_F(LoginRequestTest, TheDemoAccountGetsASessionAndWrongCredentialsEndTheOldOne) {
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
    signIn();
    auto result = login([&](LoginRequest& r) { r.doLogin(c.account, c.password); });
    EXPECT_EQ(result.code, c.code) << c.account;
    EXPECT_FALSE(configs.uid()) << "an error answer ends the session";
    EXPECT_FALSE(configs.accessToken());
  }
}

TEST_F(LoginRequestTest, HalfMadeAccountsAndCaptchaRetriesAreMarked) {
  auto semi = login([](LoginRequest& r) { r.doLogin("half@tavelo.test", "tavelo123"); });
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
  EXPECT_EQ(result.code, -1);
  EXPECT_EQ(result.ope, 0);
}

TEST(LoginRequestDateTest, ExpiryDatesUseThePlatformsDateText) {
  EXPECT_EQ(LoginRequest::dateDescription(base::Date(0)), "1970-01-01 00:00:00 +0000");
  EXPECT_EQ(LoginRequest::dateDescription(base::Date(1700000000)), "2023-11-14 22:13:20 +0000");
}

}  // namespace
