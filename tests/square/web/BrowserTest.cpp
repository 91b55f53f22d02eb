// The in-app browser with the real web engine against the sandbox's pages: the
// link kinds from the service's own page and from another page, and a game's
// score bridge, ranking button and share sheet.

#include "../SquareFixture.h"
#include "compose/ZAWriteRecordController.h"
#include "platform/ui/NavigationController.h"
#include "sandbox/SquareRoutes.h"
#include "square/ZAWebVideoViewController.h"
#include "square/ZAWebViewController.h"

namespace {

using namespace square_test;

// An upper limit in seconds, not a fixed delay: runUntil returns as soon as its condition holds.
constexpr double kWebWait = 20;

class BrowserTest : public SquareFixture {
 protected:
  // GoogleTest runs the constructor before SetUp, so the flag is already set when the fixture is
  // prepared.
  BrowserTest() { realBrowser_ = true; }
  // Opens the browser on a sandbox page and waits for it to load. A failed load is recorded but
  // the page is still returned, so a caller's check for null covers only the opening.
  std::shared_ptr<ZAWebViewController> openPage(const std::string& path) {
    auto page = open<ZAWebViewController>(
        "ZAWebViewController",
        base::Value(base::Dictionary::make(
            {{"webTitle", ""}, {"webUrl", server_->baseUrl() + path}, {"zoom", true}, {"autoTitle", true}})));
    EXPECT_TRUE(page && loaded(*page));
    return page;
  }
  bool loaded(ZAWebViewController& page) {
    return base::RunLoop::main().runUntil([&] { return showsWebPage(page); }, kWebWait);
  }
  // Both conditions are needed: a view that has been emptied is not loading either, yet shows no
  // web page.
  static bool showsWebPage(ZAWebViewController& page) {
    return !page.isLoading() && page.webView()->showsLoadedWebPage();
  }
  // Marks the document shown now: reloaded() then waits for another web page to replace
  // it, so that nothing is clicked in the old one or in the emptied one between.
  void markDocument(ZAWebViewController& page) {
    // The mark is a property of the window object, so it disappears together with the document.
    page.webView()->stringByEvaluatingJavaScriptFromString("window.shownBefore = true");
  }
  bool reloaded(ZAWebViewController& page) {
    return base::RunLoop::main().runUntil(
        [&] {
          // The comparison turns a missing mark into "false" as well. showsWebPage is asked first,
          // because an emptied document has no mark either and would pass as the new page.
          return showsWebPage(page) && page.webView()->stringByEvaluatingJavaScriptFromString(
                                           "String(window.shownBefore === true)") == "false";
        },
        kWebWait);
  }
  // The id goes unescaped into a quoted script string, so it must be a plain name without quotes.
  void click(ZAWebViewController& page, const char* id) {
    page.webView()->stringByEvaluatingJavaScriptFromString(std::string("document.getElementById('") + id +
                                                           "').click()");
  }
  // Each round lets the run loop work for a moment before it compares, since screens change with a
  // delay after a click.
  bool topIs(const char* uuid) {
    return base::RunLoop::main().runUntil(
        [&] {
          settle(0.1);
          return top() == uuid;
        },
        kWebWait);
  }
  // Looks through a navigation controller to the screen inside it, and gives null when nothing is
  // presented. The pointer is not owned, so it must not be used after the screen is dismissed.
  ui::ViewController* presented() {
    auto p = shell_->container->presentedViewController();
    if (auto* nav = dynamic_cast<ui::NavigationController*>(p.get())) return nav->topViewController().get();
    return p.get();
  }
};

TEST_F(BrowserTest, TheServicesPageOpensScreensAndAppsAnotherPageOpensNothing) {
  auto page = openPage(sandbox::SquareRoutes::kLinksPage);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->navigationItem()->title(), "桔瓦链接");

  click(*page, "profile");
  ASSERT_TRUE(topIs("ZAProfileViewController"));
  // The whole data text is compared, so an additional or missing key fails as well as a wrong
  // value.
  EXPECT_EQ(
      topData(),
      R"({"UNIVIEW_USER_UID":"10002","UNIVIEW_USER_NAME":"张伟","UNIVIEW_USER_TYPE":"0","UNIVIEW_USER_LOGO":""})");
  settle(1);  // the push's animation
  // The mark must be set before the pop: coming back starts the reload, and a later mark could
  // land in the new document.
  markDocument(*page);
  stack_->popWidget(stack_->currentWidget().get(), false);
  ASSERT_TRUE(topIs("ZAWebViewController"));
  ASSERT_TRUE(reloaded(*page));  // back on the browser: the page loads again from its address
  EXPECT_EQ(page->webView()->requestURL(), server_->baseUrl() + sandbox::SquareRoutes::kLinksPage);

  click(*page, "record");
  // The record writer is presented over the container and not pushed, so it is looked for with
  // presented() instead of topIs().
  ASSERT_TRUE(base::RunLoop::main().runUntil(
      [&] {
        settle(0.1);
        return dynamic_cast<ZAWriteRecordController*>(presented()) != nullptr;
      },
      kWebWait));
  EXPECT_EQ(dynamic_cast<ZAWriteRecordController*>(presented())->picUrlString(),
            server_->baseUrl() + "/pic/s/f/zozododo3/photo/share_640x480.png");
  shell_->container->dismissViewController(false);
  settle();

  // The same kind of link on a page that is not the service's: nothing opens.
  page->webView()->loadHTMLString(
      "<a id=\"profile\" href=\"extern://profile,fuid=5,fname=x\">x</a>"
      "<a id=\"app\" href=\"extern://application.open=https://apps.tavelo.test/evil\">y</a>");
  // The count of two links shows that the new document has replaced the old one, so the clicks
  // below cannot hit the service's page.
  ASSERT_TRUE(base::RunLoop::main().runUntil(
      [&] {
        return !page->webView()->isLoading() &&
               page->webView()->stringByEvaluatingJavaScriptFromString("document.links.length") == "2";
      },
      kWebWait));
  // The page's address decides whether its links are obeyed; this confirms the condition on which
  // the rest of the test depends.
  EXPECT_FALSE(ZAWebViewController::isServicePage(page->webView()->requestURL()));
  click(*page, "profile");
  click(*page, "app");
  // There is no event to wait for when nothing should happen, so a fixed second gives a wrong
  // reaction time to show itself.
  settle(1);
  EXPECT_EQ(top(), "ZAWebViewController");
  EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

TEST_F(BrowserTest, AnAppLinkOfTheServiceOpensTheAppAndClosesTheBrowser) {
  auto page = openPage(sandbox::SquareRoutes::kLinksPage);
  ASSERT_TRUE(page);
  click(*page, "app");
  // The click has two effects: the browser leaves the stack, so the root is on top again, and the
  // address goes to the system.
  ASSERT_TRUE(topIs("Root"));
  EXPECT_EQ(ui::Application::shared().openedURLs(),
            std::vector<std::string>{"https://apps.tavelo.test/open"});
}

TEST_F(BrowserTest, AnAppLinkThatNothingOpensLeavesTheBrowserSayingSo) {
  // Answering false makes the system refuse each address, so the browser must stay open and show
  // the message.
  ui::Application::shared().setURLHandler([](const std::string&) { return false; });
  auto page = openPage(sandbox::SquareRoutes::kLinksPage);
  ASSERT_TRUE(page);
  click(*page, "app");
  ASSERT_TRUE(base::RunLoop::main().runUntil(
      [&] {
        settle(0.1);
        return overlayText() == ZAWebViewController::kNothingOpens;
      },
      kWebWait));
  EXPECT_EQ(top(), "ZAWebViewController");
  EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

TEST_F(BrowserTest, AGamePageSendsItsScoreThroughTheBridgeAndOpensItsRanking) {
  auto page = openPage(sandbox::SquareRoutes::kGamePage);
  ASSERT_TRUE(page);
  // A 480-point screen at scale 2: the older device hint.
  EXPECT_EQ(page->webView()->requestURL(),
            server_->baseUrl() + sandbox::SquareRoutes::kGamePage + "?from=iOS4");
  EXPECT_EQ(labelIn(*page->navigationItem()->rightBarViewItem()), "排行");
  ASSERT_TRUE(answered());
  EXPECT_FALSE(page->configJson().getStringForKey("share_message").empty());

  // Two harvests before the submit bring the score of 20 that the alert shows below.
  click(*page, "harvest");
  click(*page, "harvest");
  click(*page, "submit");
  ASSERT_TRUE(base::RunLoop::main().runUntil(
      [&] {
        settle(0.1);
        return page->scoreAlert() != nullptr;
      },
      kWebWait));
  // The sandbox's ranking starts with five scores, so a score as low as 20 comes sixth.
  EXPECT_EQ(page->scoreAlert()->message(), "我在桔瓦农场收获了20分，排名第6，快来挑战我吧！");
  render("browser-score");
  // The index -1 stands for no button, so the alert closes without sharing and is out of the way
  // of the share sheet.
  page->scoreAlert()->dismissWithClickedButtonIndex(-1, false);

  page->shareButtonPressed();
  settle();
  ASSERT_TRUE(page->shareSheet());
  render("browser-share-sheet");
  page->shareSheet()->dismissWithClickedButtonIndex(page->shareSheet()->cancelButtonIndex(), false);
  settle();

  page->gotoRankingList();
  ASSERT_TRUE(topIs("ZARankingListViewController"));
  // The ranking is asked for by the plain game address, without the "?from=iOS4" that the browser
  // added for loading.
  EXPECT_EQ(topData(), R"({"weburl":")" + server_->baseUrl() + sandbox::SquareRoutes::kGamePage + R"("})");
}

}  // namespace
