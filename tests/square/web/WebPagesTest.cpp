// The square web page and the web video page with the real web engine: the square
// page's links, and the video page hidden until its video plays or its load fails.

#include "../SquareFixture.h"
#include "sandbox/SquareRoutes.h"
#include "square/ZASquareWebViewController.h"
#include "square/ZAWebVideoViewController.h"
#include "square/ZAWebViewController.h"

namespace {

using namespace square_test;

// The longest wait in seconds for a page, a video or a screen change.
constexpr double kWebWait = 20;

class WebPagesTest : public SquareFixture {
 protected:
  // Set in the constructor because GoogleTest calls SetUp only afterwards.
  WebPagesTest() { realBrowser_ = true; }
  // Lets the run loop work before each check, so views, timers and the web engine can move on. The
  // result is false when the time runs out.
  bool until(const std::function<bool()>& done) {
    return base::RunLoop::main().runUntil(
        [&] {
          settle(0.1);
          return done();
        },
        kWebWait);
  }
  // Gives null both when nothing is presented and when the presented screen is of another kind, so
  // it can be polled.
  std::shared_ptr<ZAWebVideoViewController> video() {
    return std::dynamic_pointer_cast<ZAWebVideoViewController>(shell_->container->presentedViewController());
  }
};

TEST_F(WebPagesTest, SquarePageOpensAppsAndVideosOfTheServiceAndNothingElse) {
  std::string links = server_->baseUrl() + sandbox::SquareRoutes::kLinksPage;
  auto page = open<ZASquareWebViewController>(
      "ZASquareWebViewController",
      base::Value(base::Dictionary::make(
          {{"SQUARE_WEB_VIEW_URL", links}, {"SQUARE_WEB_VIEW_DISPLAY_TITLE", "吃美食"}})));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->navigationItem()->title(), "吃美食");
  // Checked before any waiting, while the page is still loading; later the overlay would be gone.
  EXPECT_EQ(overlayText(), "正在加载");
  // The loading view is removed when loading ends. A click before that could find no link in the
  // document.
  ASSERT_TRUE(until([&] { return !page->loadingView(); }));
  auto click = [&](const char* id) {
    page->squareWebView()->stringByEvaluatingJavaScriptFromString(std::string("document.getElementById('") +
                                                                  id + "').click()");
  };
  // Here the square page differs from the browser: a profile link opens no screen, even on the
  // service's own page.
  click("profile");
  settle(1);
  EXPECT_EQ(top(), "ZASquareWebViewController");

  click("video");
  ASSERT_TRUE(until([&] { return video() != nullptr; }));
  // The video lies over the container as a presented screen, so the top of the stack is still the
  // square page.
  EXPECT_EQ(top(), "ZASquareWebViewController");
  // The video is closed first, so the app link is clicked with the square page in front again.
  video()->backAction();
  settle(1);

  click("app");
  ASSERT_TRUE(until([&] { return top() == "Root"; }));
  EXPECT_EQ(ui::Application::shared().openedURLs(),
            std::vector<std::string>{"https://apps.tavelo.test/open"});
}

TEST_F(WebPagesTest, ASquarePageStaysWhenNothingOpensItsAppAndSaysSo) {
  // With each address refused, the page must neither close nor record an opened address.
  ui::Application::shared().setURLHandler([](const std::string&) { return false; });
  auto page = open<ZASquareWebViewController>(
      "ZASquareWebViewController",
      base::Value(base::Dictionary::make(
          {{"SQUARE_WEB_VIEW_URL", server_->baseUrl() + sandbox::SquareRoutes::kLinksPage},
           {"SQUARE_WEB_VIEW_DISPLAY_TITLE", "吃美食"}})));
  ASSERT_TRUE(page);
  ASSERT_TRUE(until([&] { return !page->loadingView(); }));
  page->squareWebView()->stringByEvaluatingJavaScriptFromString("document.getElementById('app').click()");
  ASSERT_TRUE(until([&] { return overlayText() == ZAWebViewController::kNothingOpens; }));
  EXPECT_EQ(top(), "ZASquareWebViewController");
  EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

TEST_F(WebPagesTest, AVideoStaysBehindTheSpinnerUntilItPlaysAndAFailedLoadShowsThePage) {
  // The test keeps its own reference, so the web view can still be examined while the page is
  // shown and closed.
  auto playing = std::make_shared<ZAWebVideoViewController>();
  playing->presentFromController(
      shell_->container,
      base::Dictionary::make(
          {{"kWebVideo_Param_Str_Link", server_->baseUrl() + sandbox::SquareRoutes::kVideo},
           {"kWebVideo_Param_Int_Type", ZAWebVideoViewController::kInlineVideo}}));
  settle();
  ASSERT_TRUE(playing->webView());
  // The first check must find the view hidden; only then does its appearance below show that
  // playing brought it up.
  EXPECT_TRUE(playing->webView()->isHidden());
  ASSERT_TRUE(until([&] { return !playing->webView()->isHidden(); }));
  render("video-page");
  playing->backAction();
  settle(1);

  // Nothing normally listens on port 1 of the own machine, so the connection is refused without
  // any outside network. The view must still appear, or the user would be left with the spinner.
  auto failing = std::make_shared<ZAWebVideoViewController>();
  failing->presentFromController(
      shell_->container,
      base::Dictionary::make({{"kWebVideo_Param_Str_Link", "http://127.0.0.1:1/none.mp4"}}));
  settle();
  ASSERT_TRUE(until([&] { return !failing->webView()->isHidden(); }));
  failing->backAction();
  settle(1);
}

TEST_F(WebPagesTest, OnlyWebAddressesArePlayedOrLoaded) {
  // The generated page would put any link into a video element; the page kind
  // would hand it to the engine. A link that is no http or https address gets
  // neither, so the view shows nothing at all.
  auto present = [&](const std::string& link, std::optional<int> kind) {
    auto d = base::Dictionary::make({{"kWebVideo_Param_Str_Link", link}});
    if (kind) d->set("kWebVideo_Param_Int_Type", *kind);
    auto page = std::make_shared<ZAWebVideoViewController>();
    page->presentFromController(shell_->container, d);
    settle();
    return page;
  };
  {
    // The same road with a playable link starts a load at once.
    auto page =
        present(server_->baseUrl() + sandbox::SquareRoutes::kVideo, ZAWebVideoViewController::kInlineVideo);
    // The generated video page has "about:blank" as its address. This shows that a started load is
    // visible here, so the empty address expected below really means no load.
    EXPECT_EQ(page->webView()->requestURL(), "about:blank");
    page->backAction();
    settle(1);
  }
  for (const char* link : {"javascript:alert(document.cookie)", "file:///etc/passwd",
                           "data:text/html,<script>alert(1)</script>", "ftp://127.0.0.1/a.mp4", ""}) {
    // Each link is tried on both roads, as an inline video and without a kind, because a check on
    // one of them would not cover the other.
    for (std::optional<int> kind :
         {std::optional<int>(ZAWebVideoViewController::kInlineVideo), std::optional<int>()}) {
      auto page = present(link, kind);
      // The 0 only labels a missing kind in the failure text; it is not passed to the page.
      EXPECT_EQ(page->webView()->requestURL(), "") << link << " kind " << kind.value_or(0);
      EXPECT_TRUE(page->webView()->isHidden()) << link;
      // All pages are presented from the same container, so each is closed and given time to leave
      // before the next one.
      page->backAction();
      settle(1);
    }
  }
}

}  // namespace
