// The web view against the sandbox's pages on loopback, with the real engine.

#include "platform/ui/WebView.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ManualClock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/WebPageRoutes.h"

using sandbox::WebPageRoutes;
using namespace ui;

namespace {

constexpr double kWait = 20;  // seconds of real time for the engine to answer

// Stands in as the view's delegate and keeps a log for the tests. Questions are stored with their
// navigation kind and answered by allow; starts, finishes and failures become strings in the order
// they arrive.
struct Recorder : WebViewDelegate {
  struct Asked {
    std::string url;
    WebNavigationType kind;
  };
  std::vector<Asked> asked;
  std::vector<std::string> events;  // "start", "finish", "fail <code>"
  std::vector<base::Error> errors;
  std::function<bool(const WebRequest&)> allow = [](const WebRequest&) { return true; };
  // Optional hook, empty by default and tested before the call; it sees a request before allow
  // decides on it.
  std::function<void(WebView&, const WebRequest&)> onAsk;

  bool shouldStartLoad(WebView& view, const WebRequest& request, WebNavigationType kind) override {
    // Stored first, so a refused request is in the log as well.
    asked.push_back({request.url, kind});
    if (onAsk) onAsk(view, request);
    return allow(request);
  }
  void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(WebView&) override { events.push_back("finish"); }
  void didFailLoadWithError(WebView&, const base::Error& error) override {
    events.push_back("fail " + std::to_string(error.code));
    errors.push_back(error);
  }
  bool wasAsked(const std::string& url) const {
    for (const auto& a : asked)
      if (a.url == url) return true;
    return false;
  }
  bool ended() const {
    // The empty check protects back(). Any failure counts as an end, whatever its code.
    return !events.empty() && (events.back() == "finish" || events.back().starts_with("fail"));
  }
  void clear() {
    // The logs go, but allow and onAsk stay as the test set them.
    asked.clear();
    events.clear();
    errors.clear();
  }
};

// Must match the text made in didFailLoadWithError, as expected and recorded events are compared
// as strings.
std::string fail(long long code) { return "fail " + std::to_string(code); }

}  // namespace

// Shares one sandbox server across the suite and builds a fresh window, web view and recorder per
// test. A test may also install a manual clock through clock_, which TearDown removes again.
class WebViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sandbox::SandboxServer::Options options;
    options.seed = false;
    server_ = new sandbox::SandboxServer(options);
    ASSERT_TRUE(server_->start());
  }
  static void TearDownTestSuite() {
    // Stopped before it is deleted. The suite owns this raw pointer, and no test may use url()
    // after this point.
    server_->stop();
    delete server_;
  }

  void SetUp() override {
    Screen::main().reset();
    window_ = View::make<Window>(Screen::main().bounds());
    web_ = View::make<WebView>(Screen::main().bounds());
    window_->addSubview(web_);
    window_->makeKeyAndVisible();
    // The view gets a plain pointer to a fixture member, which TearDown takes back.
    web_->setDelegate(&recorder_);
  }
  void TearDown() override {
    web_->setDelegate(nullptr);
    // clock_ is set only by a test that installed it. Without the uninstall the next test would
    // run on a clock that nobody advances.
    if (clock_) base::Clock::uninstall();
  }

  static std::string url(const char* path) { return server_->baseUrl() + path; }
  bool waitFor(const std::function<bool()>& condition, double seconds = kWait) {
    // The engine answers through the main loop, so waiting has to run that loop. It returns false
    // when the limit passes before the condition holds.
    return base::RunLoop::main().runUntil(condition, seconds);
  }
  // Loads and waits for the end of the load.
  void load(const std::string& address, double timeout = 30) {
    // Without this, the end of an earlier load would count as the end of this one.
    recorder_.clear();
    web_->loadRequest({address, timeout});
    ASSERT_TRUE(waitFor([&] { return recorder_.ended(); })) << address;
  }

  static sandbox::SandboxServer* server_;
  Recorder recorder_;
  WindowRef window_;
  std::shared_ptr<WebView> web_;
  std::shared_ptr<base::ManualClock> clock_;
};

sandbox::SandboxServer* WebViewTest::server_ = nullptr;

TEST_F(WebViewTest, LoadsAPageAsksFirstAndFinishes) {
  load(url(WebPageRoutes::kPage));
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"}));
  ASSERT_FALSE(recorder_.asked.empty());
  EXPECT_EQ(recorder_.asked.front().url, url(WebPageRoutes::kPage));
  EXPECT_EQ(recorder_.asked.front().kind, WebNavigationType::Other);
  EXPECT_EQ(web_->title(), "桔瓦网页");
  EXPECT_EQ(web_->requestURL(), url(WebPageRoutes::kPage));
  EXPECT_FALSE(web_->isLoading());

  // A refused load does not start.
  recorder_.clear();
  recorder_.allow = [](const WebRequest&) { return false; };
  web_->loadRequest({url(WebPageRoutes::kSecondPage)});
  // A condition that stays false makes this a fixed 0.2 s run of the loop, time enough for a stray
  // event to be noticed.
  base::RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(recorder_.events.empty());
  // A refusal leaves the address of the page that is showing, not the refused one.
  EXPECT_EQ(web_->requestURL(), url(WebPageRoutes::kPage));
}

TEST_F(WebViewTest, HtmlStringsLoadWithAWebBaseOnly) {
  web_->loadHTMLString("<title>串</title><p>x</p>", server_->baseUrl() + "/web/");
  ASSERT_TRUE(waitFor([&] { return recorder_.ended(); }));
  EXPECT_EQ(recorder_.events.back(), "finish");
  EXPECT_EQ(web_->title(), "串");
  // The view reports the base address as the URL of a page loaded from a string.
  EXPECT_EQ(web_->requestURL(), server_->baseUrl() + "/web/");
  // Relative links resolve against the base.
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("new URL('second.html', document.baseURI).href"),
            url(WebPageRoutes::kSecondPage));

  // A local base would let the string read files; it becomes about:blank.
  recorder_.clear();
  web_->loadHTMLString("<title>本地</title>", "file:///etc/");
  ASSERT_TRUE(waitFor([&] { return recorder_.ended(); }));
  EXPECT_EQ(recorder_.events.back(), "finish");
  EXPECT_EQ(web_->requestURL(), "about:blank");
  EXPECT_EQ(web_->title(), "本地");
}

TEST_F(WebViewTest, OnlyTheWebLoadsOtherSchemesFailUnsupported) {
  for (std::string address : {"file:///etc/hostname", "data:text/html,<b>x</b>", "ftp://127.0.0.1/",
                              "extern://profile?fuid=5", "javascript:alert(1)"}) {
    SCOPED_TRACE(address);
    // Emptied for each address, so the exact comparison below sees the events of this one alone.
    recorder_.clear();
    web_->loadRequest({address});
    EXPECT_TRUE(recorder_.wasAsked(address));
    // The single failure without a "start" is already there when loadRequest() returns; the loop
    // is not run in between.
    EXPECT_EQ(recorder_.events, std::vector<std::string>{fail(WebView::kUnsupportedURL)});
  }
  // Nor through a redirect: the load fails and the file is never shown.
  load(url(WebPageRoutes::kRedirectToFile));
  EXPECT_TRUE(recorder_.events.back().starts_with("fail"));
  EXPECT_NE(web_->stringByEvaluatingJavaScriptFromString("location.protocol"), "file:");
}

TEST_F(WebViewTest, CustomSchemeLinkReachesTheDelegateWithItsUrl) {
  load(url(WebPageRoutes::kPage));
  struct Case {
    bool allowed;
    std::vector<std::string> events;
  } cases[] = {
      {false, {}},  // the screen handled the link: nothing else happens
      {true, {fail(WebView::kUnsupportedURL)}},  // let through: it fails, never loads
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allowed);
    recorder_.clear();
    // The case decides about extern: links only, and other requests are let through.
    recorder_.allow = [&](const WebRequest& r) { return !r.url.starts_with("extern:") || c.allowed; };
    web_->stringByEvaluatingJavaScriptFromString("document.getElementById('profile').click()");
    ASSERT_TRUE(waitFor([&] { return recorder_.wasAsked(WebPageRoutes::kProfileLink); }));
    EXPECT_EQ(recorder_.asked.back().kind, WebNavigationType::LinkClicked);
    // wasAsked() turns true before the answer takes effect, so the events are compared only after
    // another 0.2 s.
    base::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(recorder_.events, c.events);
    EXPECT_EQ(web_->title(), "桔瓦网页");  // the page stays
  }
}

TEST_F(WebViewTest, RedirectsAndScriptedNavigationsPassTheDelegate) {
  load(url(WebPageRoutes::kRedirect));
  EXPECT_TRUE(recorder_.wasAsked(url(WebPageRoutes::kRedirect)));
  // The target of a redirect is a question of its own, in addition to the address first requested.
  EXPECT_TRUE(recorder_.wasAsked(url(WebPageRoutes::kSecondPage)));
  EXPECT_EQ(recorder_.events.back(), "finish");
  EXPECT_EQ(web_->title(), "第二页");

  // A redirect to the client's scheme (the registration signal) is caught and refused.
  recorder_.allow = [](const WebRequest& r) { return !r.url.starts_with("extern:"); };
  load(url(WebPageRoutes::kRedirectToScheme));
  EXPECT_TRUE(recorder_.wasAsked(WebPageRoutes::kRedirectedLink));
  // The first request had been allowed, so refusing its redirect breaks off a running load and
  // gives a failure, where a refused link click gives no event.
  EXPECT_EQ(recorder_.events.back(), fail(WebView::kFrameLoadInterrupted));

  recorder_.clear();
  // Waits for the script's navigation and for the end of the load separately, as either may come
  // first.
  web_->loadRequest({url(WebPageRoutes::kScriptNavigates)});
  ASSERT_TRUE(waitFor([&] { return recorder_.wasAsked(WebPageRoutes::kScriptedLink); }));
  ASSERT_TRUE(waitFor([&] { return recorder_.ended(); }));
  EXPECT_EQ(web_->title(), "跳转");
}

TEST_F(WebViewTest, ScriptsAnswerTextEvenFromInsideTheDelegate) {
  load(url(WebPageRoutes::kPage));
  // Results that are not plain values, and scripts that throw, give an empty string instead of an
  // error.
  struct Case {
    const char* script;
    const char* answer;
  } cases[] = {
      {"1 + 2", "3"},           {"document.title", "桔瓦网页"}, {"getRelscore()", "1234"},
      {"1.5 * 2 > 2", "true"},  {"undefined", ""},              {"({a: 1})", ""},
      {"throw new Error('x')", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString(c.script), c.answer) << c.script;

  // The score bridge: a link the screen answers by running a script in the page.
  std::string score;
  recorder_.allow = [](const WebRequest& r) { return !r.url.starts_with("objc:"); };
  // Evaluates a script in the page while the view is still inside shouldStartLoad; allow then
  // refuses the objc: link, so the page stays.
  recorder_.onAsk = [&](WebView& view, const WebRequest& r) {
    if (r.url.starts_with("objc:getRelscore")) score = view.stringByEvaluatingJavaScriptFromString("getRelscore();");
  };
  web_->stringByEvaluatingJavaScriptFromString("location.href = 'objc:getRelscore'");
  // score is filled by the hook above, so a non-empty value shows that the nested script call
  // returned.
  ASSERT_TRUE(waitFor([&] { return !score.empty(); }));
  EXPECT_EQ(score, "1234");
}

TEST_F(WebViewTest, HangingLoadTimesOutOnTheClockAndTheViewGoesOn) {
  clock_ = std::make_shared<base::ManualClock>();
  // Installed before the request, so the 5 s limit is measured on this clock. The fixture keeps a
  // pointer to advance it and to know that it must be uninstalled.
  base::Clock::install(clock_);
  recorder_.clear();
  web_->loadRequest({url(WebPageRoutes::kSlowPage), 5});
  ASSERT_TRUE(waitFor([&] { return !recorder_.events.empty(); }));
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"start"});
  // Stops 0.1 s short of the limit; the loop then runs until idle, so an early timeout would be
  // seen. The later step of 0.2 s brings the total to 5.1 s.
  clock_->advance(4.9);
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(web_->isLoading());
  clock_->advance(0.2);
  ASSERT_TRUE(waitFor([&] { return recorder_.ended(); }));
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", fail(WebView::kTimedOut)}));

  // A second load on the same view shows that the timeout left it usable. The clock stands still
  // here, so the default limit of 30 s is not reached.
  load(url(WebPageRoutes::kSecondPage));
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(WebViewTest, StopEndsTheLoadAsCancelled) {
  web_->loadRequest({url(WebPageRoutes::kSlowPage)});
  ASSERT_TRUE(waitFor([&] { return web_->isLoading(); }));
  // The failure is recorded before stopLoading() returns, as the next line reads it directly.
  web_->stopLoading();
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", fail(WebView::kCancelled)}));
  // Leaves the engine 0.2 s to deliver its own notice of the cancelled load, which must not add a
  // third event.
  base::RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_EQ(recorder_.events.size(), 2u);  // the engine's own cancellation is not reported twice
  web_->stopLoading();                      // nothing to stop
  EXPECT_EQ(recorder_.events.size(), 2u);
}
