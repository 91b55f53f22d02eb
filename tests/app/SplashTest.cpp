// The splash against the sandbox on the manual clock: the launch picture alone
// when no answer came in time, the advertised picture for 3 s when one did, and
// a tap on it.

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "core/ZAUtils_CacheImage.h"
#include "frame/UIImage_Category.h"
#include "frame/ZACommonImageView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ImageDownloader.h"
#include "sandbox/SandboxServer.h"

namespace {

class SplashTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    sandbox::SandboxServer::Options options;
    options.consumers = {{"splash-key", "splash-secret"}};
    server_ = std::make_unique<sandbox::SandboxServer>(options);
    ASSERT_TRUE(server_->start());
    EXPECT_TRUE(base::Preferences::standard().set("api_host", server_->baseUrl()));
    ZAConfigs::resetSharedInstance();
    ZAConfigs::sharedInstance().setConsumerKey("splash-key");
    ZAConfigs::sharedInstance().setConsumerSecret("splash-secret");
  }
  void TearDown() override {
    server_->releaseCalls();
    ShellTest::TearDown();
    server_->stop();
  }
  bool waitFor(const std::function<bool()>& predicate) {
    return base::RunLoop::main().runUntil(predicate, 120);
  }
  // The window's pictures, bottom to top.
  static bool adOnTop(const ZEAppDelegate& shell) {
    return shell.loadingWindow()->subviews().back() == shell.adView();
  }

  std::unique_ptr<sandbox::SandboxServer> server_;
};

TEST_F(SplashTest, WithoutAnAnswerTheLaunchPictureFadesOutAfterOneSecond) {
  server_->holdCalls();
  auto shell = launch();
  auto window = shell->loadingWindow();
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->isHidden());
  EXPECT_EQ(window->windowLevel(), 2000);
  EXPECT_EQ(window->subviews().back(), shell->loadingView());
  EXPECT_FALSE(shell->loadingView()->image().isNull());
  advance(1.1);
  EXPECT_FALSE(adOnTop(*shell));
  // The close waits 0.6 s, then fades for 1.1 s.
  EXPECT_EQ(window->presentationAlpha(), 1);
  advance(1.8);
  EXPECT_FALSE(shell->loadingWindow());
  EXPECT_TRUE(window->isHidden());
  // The launch picture went with the window: the shared picture cache never kept it.
  EXPECT_FALSE(ZAUtils_CacheImage::sharedInstance()
                   .getCacheForKey(base::Value(UIImage_Category::resourceFileForName("Default@2x.png")))
                   .has_value());
  // A late answer is kept, not shown.
  server_->releaseCalls();
  ASSERT_TRUE(waitFor([&] { return shell->splashData().has_value(); }));
  EXPECT_FALSE(shell->loadingWindow());
  EXPECT_TRUE(logged(151).empty());
}

TEST_F(SplashTest, AnAnswerInTimeShowsTheAdvertisedPictureForThreeSeconds) {
  auto shell = launch();
  ASSERT_TRUE(waitFor([&] { return shell->splashData().has_value(); }));
  EXPECT_EQ(shell->splashUrl(), server_->baseUrl() + "/pic/splash/photo/spring_640x1136.png");
  advance(1.1);
  EXPECT_EQ(logged(151), std::vector<std::string>{"splash"});
  ASSERT_TRUE(adOnTop(*shell));
  // The picture arrives over the loopback while the clock stands.
  EXPECT_TRUE(waitFor([&] { return !shell->adView()->mainImageView().image().isNull(); }));
  advance(0.6);
  advance(2.25);
  auto window = shell->loadingWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->presentationAlpha(), 1);  // 2.95 s in
  advance(0.6 + 1.4);
  EXPECT_FALSE(shell->loadingWindow());
}

TEST_F(SplashTest, AnAnswerWithoutItemsStandsAsAnEmptyAdvertisement) {
  ASSERT_TRUE(server_->database().setSplashItems({}));
  auto shell = launch();
  ASSERT_TRUE(waitFor([&] { return shell->splashData().has_value(); }));
  EXPECT_EQ(shell->splashUrl(), "");
  advance(1.1);
  EXPECT_EQ(logged(151), std::vector<std::string>{"splash"});
  EXPECT_TRUE(adOnTop(*shell));
  EXPECT_TRUE(shell->adView()->mainImageView().image().isNull());
}

TEST_F(SplashTest, ATapOnTheAdvertisementHidesItAndHandsTheItemOn) {
  base::Value clicked;
  int token = 0;
  base::NotificationCenter::defaultCenter().addObserver(
      &token, "screenImageClick", [&](const base::Notification& n) { clicked = n.object; });
  auto shell = launch();
  ASSERT_TRUE(waitFor([&] { return shell->splashData().has_value(); }));
  advance(1.6);  // the advertisement has faded in
  auto window = shell->loadingWindow();
  ASSERT_TRUE(window->tapView(*shell->adView()));
  EXPECT_TRUE(window->isHidden());
  EXPECT_EQ(logged(151), (std::vector<std::string>{"splash", "splashclick"}));
  ASSERT_TRUE(clicked.isDictionary());
  EXPECT_EQ(clicked.dictionaryValue()->get("action_type").stringValue(), "wap");
  EXPECT_EQ(clicked.dictionaryValue()->get("action_link").stringValue(),
            server_->baseUrl() + "/web/topic/spring");
  // The scheduled close still runs and lets the window go.
  advance(2.4 + 1.8);
  EXPECT_FALSE(shell->loadingWindow());
  base::NotificationCenter::defaultCenter().removeObserver(&token);
}

}  // namespace
