#include <gtest/gtest.h>

#include "AccountScreenTest.h"
#include "account/LoginWelcomeViewController.h"
#include "account/ZALoginWelcomeAnimationUnitView.h"
#include "core/ZAConfigs.h"
#include "core/ZAKitAuthorization.h"
#include "core/ZAUtils_CacheImage.h"
#include "frame/UIImage_Category.h"
#include "frame/ZAUtils_Platform.h"
#include "platform/base/Clock.h"
#include "platform/gfx/PixelProbe.h"
#include "platform/ui/Button.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "sandbox/SandboxServer.h"
#include "support/ScopedManualClock.h"

namespace {

using account_test::AccountScreenTest;
using services::OutsideKit;

// The slideshow: page 1 right after loading, then one page every 5 s, round.
TEST(LoginWelcomeSlideshowTest, PagesChangeEveryFiveSecondsInStoredOrder) {
  testing_support::ScopedManualClock clock;
  struct Case {
    double height;
    const char* firstBackground;
  } cases[] = {{568, "5_login_bg_2.jpg"}, {480, "login_bg_2.jpg"}, {667, "login_bg_2.jpg"}};
  for (const auto& c : cases) {
    ui::Screen::main().setSize({320, c.height});
    ZAUtils_Platform::purgeSharedInstance();
    auto welcome = std::make_shared<LoginWelcomeViewController>();
    welcome->view()->setFrame({0, 0, 320, c.height});
    welcome->view();
    EXPECT_EQ(welcome->bgImageNames().front(), c.firstBackground) << c.height;
    EXPECT_EQ(welcome->loginAnimationView().frame().height(), c.height == 568 ? 403 : 360);
    EXPECT_LE(welcome->qqButton().frame().maxY(), c.height);
    std::vector<int> pages{welcome->currentAnimationIndex()};
    for (int i = 0; i < 4; ++i) {
      for (int step = 0; step < 50; ++step) {
        clock->advance(0.1);
        base::RunLoop::main().runUntilIdle();
      }
      pages.push_back(welcome->currentAnimationIndex());
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 0, 1})) << c.height;
    // The pages' pictures are their own: the cover waits off the window while someone
    // is signed in, and the shared cache would keep every page it ever showed.
    EXPECT_FALSE(welcome->loginAnimationView().bgImageView().image().isNull());
    for (const auto& name : welcome->bgImageNames())
      EXPECT_FALSE(ZAUtils_CacheImage::sharedInstance()
                       .getCacheForKey(base::Value(UIImage_Category::resourceFileForName(name)))
                       .has_value())
          << name;
  }
  ui::Screen::main().reset();
  ZAUtils_Platform::purgeSharedInstance();
  base::RunLoop::main().runUntilIdle();
}

// A kit double: a sign-in hands back the given token at once; calls are recorded.
class DoubleKit : public OutsideKit {
 public:
  DoubleKit(Service s, std::string token) : OutsideKit(s, nullptr), token_(std::move(token)) {}
  bool isInstalled() const override { return true; }
  void logIn(const std::vector<std::string>& permissions) override {
    asked = permissions;
    setAuthorization({token_, "2027-01-01 08:00:00", "kit-user-7", "refresh-1"});
    if (auto l = listener()) l->kitDidLogIn(*this);
  }
  void call(const std::string& name, const base::DictionaryRef&) override { calls.push_back(name); }
  std::vector<std::string> asked, calls;

 private:
  std::string token_;
};

class LoginWelcomeKitTest : public AccountScreenTest {
 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
    welcome_ = std::make_shared<LoginWelcomeViewController>();
    navigation_ = std::make_shared<ui::NavigationController>(welcome_);
    navigation_->view()->setFrame(window_->bounds());
    window_->addSubview(navigation_->view());
  }
  void TearDown() override {
    for (auto s : {OutsideKit::Service::QQ, OutsideKit::Service::Weibo}) OutsideKit::setShared(s, nullptr);
    welcome_.reset();
    AccountScreenTest::TearDown();
  }
  std::shared_ptr<LoginWelcomeViewController> welcome_;
};

// A QQ sign-in logs into the service with the kit's token, stores the kit's
// authorisation, and takes the login screens away; nothing is posted on the
// user's behalf (the first sign-in of a version used to post an advertisement).
TEST_F(LoginWelcomeKitTest, QQSignInLogsInAndPostsNothing) {
  auto kit = std::make_shared<DoubleKit>(OutsideKit::Service::QQ, sandbox::SandboxServer::kKitToken);
  OutsideKit::setShared(OutsideKit::Service::QQ, kit);
  ASSERT_TRUE(ZAConfigs::isFirstUseCurrentVersionForQQ());
  ASSERT_TRUE(window_->tapView(welcome_->qqButton()));
  EXPECT_EQ(kit->asked, LoginWelcomeViewController::qqPermissions());
  EXPECT_TRUE(welcome_->loadingView());
  ASSERT_TRUE(waitFor([&] { return !journal_.empty(); }));
  EXPECT_EQ(journal_, std::vector<std::string>{"login"});
  EXPECT_EQ(ZAConfigs::sharedInstance().uid(), "10001");
  EXPECT_FALSE(welcome_->loadingView());
  EXPECT_FALSE(navigation_->view()->superview()) << "the login screens are curled away";
  EXPECT_TRUE(kit->calls.empty());
  auto stored = ZAKitAuthorization::read(ZAKitAuthorization::kQQAuthData);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->get(ZAKitAuthorization::kAccessTokenKey).stringValue(),
            sandbox::SandboxServer::kKitToken);
  EXPECT_EQ(stored->get(ZAKitAuthorization::kOpenId).stringValue(), "kit-user-7");
}

// A Weibo sign-in of a half-made account stays on the login navigation with
// profile completion on top; a refused one shows nothing and changes nothing.
TEST_F(LoginWelcomeKitTest, WeiboSignInsHalfMadeAndRefused) {
  auto half =
      std::make_shared<DoubleKit>(OutsideKit::Service::Weibo, sandbox::SandboxServer::kHalfMadeKitToken);
  OutsideKit::setShared(OutsideKit::Service::Weibo, half);
  ASSERT_TRUE(window_->tapView(welcome_->weiboButton()));
  ASSERT_TRUE(waitFor([&] { return navigation_->viewControllers().size() == 2; }));
  EXPECT_EQ(navigation_->topViewController()->className(), "ComplementInfoViewController");
  EXPECT_TRUE(journal_.empty());
  EXPECT_TRUE(navigation_->view()->superview());
  auto stored = ZAKitAuthorization::read(ZAKitAuthorization::kWeiboAuthData);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->get(ZAKitAuthorization::kRefreshToken).stringValue(), "refresh-1");

  navigation_->popViewController(false);
  auto refused = std::make_shared<DoubleKit>(OutsideKit::Service::Weibo, "unknown-token");
  OutsideKit::setShared(OutsideKit::Service::Weibo, refused);
  welcome_->weiboButtonPressed();
  ASSERT_TRUE(waitFor([&] { return !welcome_->loadingView(); }));
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
  EXPECT_TRUE(journal_.empty());
}

// The product has no kit: the user is told the app is missing, nothing is sent.
TEST_F(LoginWelcomeKitTest, TheSlideshowsPagesShowTheirWords) {
  welcome_->view();
  window_->layoutIfNeeded();
  auto& text = welcome_->loginAnimationView().textTopImageView();
  ASSERT_FALSE(text.image().isNull());
  gfx::Image shot = ui::Renderer::renderToImage(*window_, 2);
  // The words stand in the top lines of the text picture: white letters with a dark
  // shadow over the page's ground, not a flat white bar.
  gfx::Rect words = text.convertRectTo({0, 30, 320, 60}, window_.get());
  EXPECT_GT(testing_support::pixelsNear(shot, words, gfx::Color::white(), 20), 300);
  EXPECT_GT(testing_support::inkPixels(shot, words), 2000);
  int dark = 0;
  testing_support::forEachPixel(shot, words, [&](std::uint32_t p) {
    gfx::Color c = gfx::Color::hex(p & 0xFFFFFF);
    if (c.r + c.g + c.b < 1.8) ++dark;
  });
  EXPECT_GT(dark, 100);
}

TEST_F(LoginWelcomeKitTest, WithoutAKitTheUserIsToldTheAppIsMissing) {
  OutsideKit::setShared(OutsideKit::Service::QQ, OutsideKit::make(OutsideKit::Service::QQ, nullptr));
  welcome_->view();
  welcome_->qqButtonPressed();
  EXPECT_EQ(lastAlert(), "未安装QQ客户端");
  EXPECT_FALSE(welcome_->loadingView());
}

}  // namespace
