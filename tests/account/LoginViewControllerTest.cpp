#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AccountScreenTest.h"
#include "account/LoginViewController.h"
#include "core/ZAConfigs.h"
#include "core/ZEEngine.h"
#include "frame/ZATitleBarAlertView.h"
#include "platform/base/FileUtil.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Paths.h"
#include "platform/gfx/PixelProbe.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Renderer.h"
#include "sandbox/SandboxServer.h"
#include "support/LocalHttpServer.h"

namespace {

using account_test::AccountScreenTest;

class LoginViewControllerTest : public AccountScreenTest {
 protected:
  std::shared_ptr<LoginViewController> present() {
    auto screen = std::make_shared<LoginViewController>();
    root()->presentViewController(screen, false);
    return screen;
  }
  // Types as a user would and presses the bar's login button.
  void login(LoginViewController& screen, const std::string& account, const std::string& password) {
    screen.inputAccount().setText(account);
    screen.inputPassword().setText(password);
    ASSERT_TRUE(window_->tapView(screen.loginButton()));
  }
  bool answered(LoginViewController& screen) {
    return waitFor([&] { return !screen.isSendingLoginRequest(); });
  }
};

TEST_F(LoginViewControllerTest, EmptyFieldsAreRefusedBeforeAnythingIsSent) {
  auto screen = present();
  struct Case {
    const char* account;
    const char* password;
    const char* message;
  } cases[] = {
      {"", "x", "请输入帐号"}, {" \t ", "x", "请输入帐号"}, {"demo@tavelo.test", "  ", "请输入密码"}};
  for (const auto& c : cases) {
    login(*screen, c.account, c.password);
    EXPECT_FALSE(screen->isSendingLoginRequest()) << c.message;
    EXPECT_EQ(screen->errorStrip().errStr(), c.message);
  }
  // The password of blanks was emptied and has the focus.
  EXPECT_EQ(screen->inputPassword().text(), "");
  EXPECT_TRUE(screen->inputPassword().isFirstResponder());
}

TEST_F(LoginViewControllerTest, TheErrorStripReadsAboveTheFields) {
  auto screen = present();
  login(*screen, "", "x");
  auto& strip = screen->errorStrip();
  ASSERT_TRUE(strip.isShowed());
  const gfx::Rect area = strip.convertRectTo(strip.bounds(), window_.get());
  const gfx::Image shot = ui::Renderer::renderToImage(*window_, 1);
  using testing_support::pixelsNear;
  // The strip's red band covers its whole area, the top of the account field under
  // it included, and carries white text and a white warning sign.
  const int areaPixels = static_cast<int>(area.width() * area.height());
  EXPECT_GT(pixelsNear(shot, area, gfx::Color::hex(0xC93E35), 30), areaPixels * 2 / 3);
  const gfx::Rect overField{20, area.y() + 22, 280, 14};
  EXPECT_GT(pixelsNear(shot, overField, gfx::Color::hex(0xC93E35), 30), 280 * 14 / 2);
  const gfx::Rect icon = strip.iconView().convertRectTo(strip.iconView().bounds(), window_.get());
  const gfx::Rect text = strip.label().convertRectTo(strip.label().bounds(), window_.get());
  EXPECT_GT(pixelsNear(shot, icon, gfx::Color::white(), 30), 24 * 21 / 3);
  EXPECT_GT(pixelsNear(shot, text, gfx::Color::white(), 40), 60);
  // Icon and text centred together.
  EXPECT_NEAR(icon.x() - area.x(), area.maxX() - text.maxX(), 3);
}

// Each failure shows its own text; a server that does not answer in time is a
// network failure (it used to read "帐号或密码不对").
TEST_F(LoginViewControllerTest, ResultCodesBecomeMessages) {
  testing_support::LocalHttpServer slow;
  slow.Post("/oauth/access_token.json", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    res.set_content("{}", "application/json");
  });
  slow.start();
  const double timeOut = base::HttpRequest::defaultTimeOutSeconds();
  struct Case {
    std::string host;
    const char* account;
    const char* password;
    const char* message;
  } cases[] = {
      {server_->baseUrl(), "demo@tavelo.test", "wrong", "帐号或密码不对"},
      {server_->baseUrl(), "nobody@tavelo.test", "x", "帐号不存在"},
      {"http://127.0.0.1:1", "demo@tavelo.test", "tavelo123", "当前网络不可用"},
      {slow.url(""), "demo@tavelo.test", "tavelo123", "当前网络不可用"},
  };
  auto screen = present();
  for (const auto& c : cases) {
    ZAConfigs::sharedInstance().setApiHostStr(c.host);
    // Only the silent server gets a short time-out: the sandbox may take longer
    // than that to answer on a loaded or instrumented build.
    base::HttpRequest::setDefaultTimeOutSeconds(c.host == slow.url("") ? 0.3 : timeOut);
    login(*screen, c.account, c.password);
    ASSERT_TRUE(screen->loadingView()) << c.message;
    ASSERT_TRUE(answered(*screen)) << c.message;
    EXPECT_EQ(screen->errorStrip().errStr(), c.message) << c.host;
    EXPECT_FALSE(screen->loadingView());
    EXPECT_EQ(screen->inputAccount().text(), c.account) << "the fields keep their contents";
  }
  base::HttpRequest::setDefaultTimeOutSeconds(timeOut);
  EXPECT_TRUE(journal_.empty());
}

class GuideObserver : public ZEDataObserver {
 public:
  void requestSuccessForTask(const std::shared_ptr<ZETask>&) override { ++answers; }
  void requestFailedForTask(const std::shared_ptr<ZETask>&, const base::Error&) override { ++answers; }
  int answers = 0;
};

// A second press while the first login runs sends nothing; success saves the
// account, curls the login away before the login event, sends the new-version
// record once and records the version's first run.
TEST_F(LoginViewControllerTest, SuccessRunsInOrderOnceAndRemembersTheAccount) {
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
  auto guide = std::make_shared<GuideObserver>();
  ZEEngine::sharedInstance().addDataObserver(guide, "ZAGuideData");
  ASSERT_TRUE(ZAConfigs::isFirstUseCurrentVersion());
  auto screen = present();
  EXPECT_FALSE(screen->sendUpdateBtn().isHidden());
  login(*screen, "  demo@tavelo.test ", "tavelo123");
  ASSERT_TRUE(window_->tapView(screen->loginButton()));  // pressed twice
  ASSERT_TRUE(answered(*screen));
  ASSERT_TRUE(waitFor([&] { return guide->answers > 0; }));
  base::RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_EQ(journal_, (std::vector<std::string>{"curl", "login"}));
  EXPECT_EQ(guide->answers, 1);
  EXPECT_EQ(ZAConfigs::sharedInstance().uid(), "10001");
  EXPECT_FALSE(ZAConfigs::isFirstUseCurrentVersion());
  EXPECT_EQ(base::FileUtil::readFile(base::Paths::documentsDir() / LoginViewController::kLastLoginFile),
            "  demo@tavelo.test ");
  ZEEngine::sharedInstance().removeDataObserver(guide);

  // The next appearance shows the saved account; the update option is gone.
  auto again = std::make_shared<LoginViewController>();
  again->view();
  again->viewWillAppear(false);
  EXPECT_EQ(again->inputAccount().text(), "  demo@tavelo.test ");
  EXPECT_TRUE(again->sendUpdateBtn().isHidden());
}

// The guarded account: the captcha screen opens with the server's picture, a wrong
// code keeps it with a fresh picture, the right one signs in and closes it.
TEST_F(LoginViewControllerTest, CaptchaHandOffWrongCodeAndRightCode) {
  auto screen = present();
  login(*screen, sandbox::SandboxServer::kCaptchaAccount, "tavelo123");
  ASSERT_TRUE(answered(*screen));
  auto captcha = screen->captchaViewController();
  ASSERT_TRUE(captcha);
  EXPECT_EQ(screen->presentedViewController(), captcha);
  EXPECT_TRUE(ZACaptchaViewController::captchaViewControllerIsPresented());
  EXPECT_NE(captcha->imgUrl().find("/interface/getcaptcha.php?key=" + captcha->rcode()), std::string::npos);
  ASSERT_TRUE(waitFor([&] { return !captcha->captchaImageView().image().isNull(); }));

  // An empty code is not sent.
  captcha->inputView().setText(" \n");
  captcha->onCompleteInput();
  EXPECT_FALSE(captcha->loadingView());

  captcha->inputView().setText("0000");
  captcha->onCompleteInput();
  EXPECT_TRUE(captcha->loadingView());
  ASSERT_TRUE(waitFor([&] { return !captcha->loadingView(); }));
  EXPECT_EQ(screen->captchaViewController(), captcha) << "a wrong code keeps the screen";
  EXPECT_EQ(captcha->inputView().text(), "");
  EXPECT_TRUE(journal_.empty());

  captcha->inputView().setText(sandbox::SandboxServer::kCaptchaCode);
  captcha->onCompleteInput();
  ASSERT_TRUE(waitFor([&] { return !journal_.empty(); }));
  EXPECT_EQ(journal_, (std::vector<std::string>{"login", "curl"}));
  EXPECT_FALSE(screen->captchaViewController());
  ASSERT_TRUE(waitFor([&] { return !screen->presentedViewController(); }));
  EXPECT_FALSE(ZACaptchaViewController::captchaViewControllerIsPresented());
}

// A retry that cannot reach the server used to leave the overlay up for good.
TEST_F(LoginViewControllerTest, ARetryLostInTransportClosesTheCaptchaWithTheNetworkMessage) {
  auto screen = present();
  login(*screen, sandbox::SandboxServer::kCaptchaAccount, "tavelo123");
  ASSERT_TRUE(answered(*screen));
  auto captcha = screen->captchaViewController();
  ASSERT_TRUE(captcha);
  // The user types once the captcha is on screen: a refused connection can answer
  // before the presentation's last step, and a screen still arriving is not dismissed.
  base::RunLoop::main().runUntilIdle();
  ZAConfigs::sharedInstance().setApiHostStr("http://127.0.0.1:1");
  captcha->inputView().setText(sandbox::SandboxServer::kCaptchaCode);
  captcha->onCompleteInput();
  ASSERT_TRUE(
      waitFor([&] { return !screen->captchaViewController() && !screen->presentedViewController(); }));
  EXPECT_FALSE(captcha->loadingView());
  EXPECT_EQ(screen->errorStrip().errStr(), "当前网络不可用");
}

// A half-made answer to a retry used to leave the captcha over profile completion.
TEST_F(LoginViewControllerTest, AHalfMadeRetryClosesTheCaptchaAndOpensCompletion) {
  auto screen = present();
  screen->requestOver(
      8000, 0, base::Dictionary::make({{"rcode", "r1"}, {"captcha_url", server_->baseUrl() + "/none.png"}}));
  ASSERT_TRUE(screen->captchaViewController());
  base::RunLoop::main().runUntilIdle();  // the presentation ends
  // A second demand while it is up opens no other.
  auto first = screen->captchaViewController();
  screen->requestOver(8000, 0, base::Dictionary::make({{"rcode", "r2"}, {"captcha_url", ""}}));
  EXPECT_EQ(screen->captchaViewController(), first);
  screen->requestOver(-100, LoginRequest::kCaptchaRetry, nullptr);
  EXPECT_FALSE(screen->captchaViewController());
  EXPECT_FALSE(screen->presentedViewController());
  EXPECT_EQ(navigation_->topViewController()->className(), "ComplementInfoViewController");
  EXPECT_FALSE(navigation_->viewControllers().front()->presentedViewController()) << "the form is uncovered";
}

// The user clears the account: the saved one is forgotten; editing the account to
// another one empties the password when the password field is entered next.
TEST_F(LoginViewControllerTest, ClearingAndEditingTheAccount) {
  auto screen = present();
  screen->inputAccount().setText("demo@tavelo.test");
  screen->saveLastEmail();
  screen->inputPassword().setText("secret");
  screen->textFieldDidBeginEditing(screen->inputAccount());
  screen->inputAccount().setText("other@tavelo.test");
  screen->textFieldDidEndEditing(screen->inputAccount());
  screen->textFieldDidBeginEditing(screen->inputPassword());
  EXPECT_EQ(screen->inputPassword().text(), "");
  screen->inputAccount().setText("");
  screen->textFieldCleared(screen->inputAccount());
  EXPECT_EQ(screen->loadLastEmail(), "");
}

// This device cannot send text messages: the SMS ways are refused with the alert.
TEST_F(LoginViewControllerTest, NoSmsOnThisDevice) {
  auto screen = present();
  EXPECT_FALSE(screen->canSendSMS());
  EXPECT_EQ(lastAlert(), "该设备不支持短信功能");
}

}  // namespace
