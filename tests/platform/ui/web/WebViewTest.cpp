// The web view against the sandbox's pages on loopback, with the real engine.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/WebPageRoutes.h"
#include "support/OutputDir.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

using sandbox::WebPageRoutes;
using namespace ui;

namespace {

constexpr double kWait = 20;  // seconds of real time for the engine to answer

// Delegate that logs what the view asks and reports, and lets a test steer the answers. A question
// goes into asked, then to onAsk, then to allow; load progress goes into events as short strings
// that tests compare whole.
struct Recorder : WebViewDelegate {
  struct Asked {
    std::string url;
    WebNavigationType kind;
  };
  std::vector<Asked> asked;
  std::vector<std::string> events;  // "start", "finish", "fail <code>"
  std::vector<base::Error> errors;
  // Policy for shouldStartLoad. It permits everything until a test replaces it, and clear() leaves
  // the replacement in force.
  std::function<bool(const WebRequest&)> allow = [](const WebRequest&) { return true; };
  std::function<void(WebView&, const WebRequest&)> onAsk;

  bool shouldStartLoad(WebView& view, const WebRequest& request, WebNavigationType kind) override {
    // Logged before the decision, so refused requests are found by wasAsked() too. It also means
    // that wasAsked() can turn true before the outcome of the request is known.
    asked.push_back({request.url, kind});
    // Runs while the view is still waiting for its answer, which lets a test call back into the
    // view from inside the delegate.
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
    // Looks at the last event only: a "start" that follows a "finish" makes this false again until
    // the new load ends.
    return !events.empty() && (events.back() == "finish" || events.back().starts_with("fail"));
  }
  void clear() {
    // Empties the logs but keeps allow and onAsk, so a policy set once covers later loads in the
    // same test.
    asked.clear();
    events.clear();
    errors.clear();
  }
};

// Pixels dark enough to be text.
int darkPixels(const gfx::Image& image) {
  int dark = 0;
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      std::uint32_t p = image.pixel(x, y);
      // The three low bytes must be below 80 and the top byte, the alpha, above 200. 0xff333333
      // counts, as 0x33 is 51; 0x00000000 does not, so transparent pixels are not taken for black
      // text.
      if (((p >> 16) & 0xff) < 80 && ((p >> 8) & 0xff) < 80 && (p & 0xff) < 80 && (p >> 24) > 200) ++dark;
    }
  }
  return dark;
}

// Builds the same text as Recorder::didFailLoadWithError, so the two formats must change together.
// A code of -5 gives "fail -5".
std::string fail(long long code) { return "fail " + std::to_string(code); }

}  // namespace

// Fixture for the real engine: one sandbox server serves the whole suite, while the window, web
// view and recorder are new for each test. Tests start a load, run the main loop through waitFor()
// until the recorder shows the outcome, then compare its logs.
class WebViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sandbox::SandboxServer::Options options;
    options.seed = false;
    server_ = new sandbox::SandboxServer(options);
    ASSERT_TRUE(server_->start());
  }
  static void TearDownTestSuite() {
    server_->stop();
    delete server_;
  }

  // The screen is reset first because the window and the web view take their size from its bounds.
  void SetUp() override {
    Screen::main().reset();
    window_ = View::make<Window>(Screen::main().bounds());
    web_ = View::make<WebView>(Screen::main().bounds());
    window_->addSubview(web_);
    window_->makeKeyAndVisible();
    web_->setDelegate(&recorder_);
  }
  // The view was given the bare address of recorder_, a member of this fixture, so it is detached
  // before the fixture is destroyed.
  void TearDown() override { web_->setDelegate(nullptr); }

  static std::string url(const char* path) { return server_->baseUrl() + path; }
  bool waitFor(const std::function<bool()>& condition, double seconds = kWait) {
    // Runs the main loop rather than sleeping, so the engine's callbacks can arrive while the test
    // waits. The result is false if the time runs out first.
    return base::RunLoop::main().runUntil(condition, seconds);
  }
  // Loads and waits for the end of the load.
  void load(const std::string& address, double timeout = 30) {
    // Cleared before the request: an old "finish" would otherwise satisfy ended() at once. A
    // failed assertion below leaves load() only, and the calling test goes on.
    recorder_.clear();
    web_->loadRequest({address, timeout});
    ASSERT_TRUE(waitFor([&] { return recorder_.ended(); })) << address;
  }

  static sandbox::SandboxServer* server_;
  Recorder recorder_;
  WindowRef window_;
  std::shared_ptr<WebView> web_;
};

sandbox::SandboxServer* WebViewTest::server_ = nullptr;

TEST_F(WebViewTest, LoadsAPageAsksFirstAndFinishes) {
  load(url(WebPageRoutes::kPage));
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"}));
  // Guards the front() calls below, which are undefined on an empty vector.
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
  // The condition is never true, so the loop runs for the full 0.2 s and gives an unwanted event
  // time to show up.
  base::RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(recorder_.events.empty());
  EXPECT_EQ(web_->requestURL(), url(WebPageRoutes::kPage));
}

TEST_F(WebViewTest, HtmlStringsLoadWithAWebBaseOnly) {
  web_->loadHTMLString("<title>串</title><p>x</p>", server_->baseUrl() + "/web/");
  ASSERT_TRUE(waitFor([&] { return recorder_.ended(); }));
  EXPECT_EQ(recorder_.events.back(), "finish");
  EXPECT_EQ(web_->title(), "串");
  // The base given with the string is reported as the request URL.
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
    recorder_.clear();
    web_->loadRequest({address});
    // Checked with no wait in between: both the question and the failure arrive inside
    // loadRequest(). There is no "start", because the load is turned down before it begins.
    EXPECT_TRUE(recorder_.wasAsked(address));
    EXPECT_EQ(recorder_.events, std::vector<std::string>{fail(WebView::kUnsupportedURL)});
  }
  // Nor through a redirect: the load fails and the file is never shown.
  load(url(WebPageRoutes::kRedirectToFile));
  // Only the prefix is compared, so the test does not depend on which error code a blocked
  // redirect gives.
  EXPECT_TRUE(recorder_.events.back().starts_with("fail"));
  EXPECT_NE(web_->stringByEvaluatingJavaScriptFromString("location.protocol"), "file:");
}

TEST_F(WebViewTest, CustomSchemeLinkReachesTheDelegateWithItsUrl) {
  load(url(WebPageRoutes::kPage));
  struct Case {
    bool allowed;
    std::vector<std::string> events;
  } cases[] = {
      {false, {}},                               // the screen handled the link: nothing else happens
      {true, {fail(WebView::kUnsupportedURL)}},  // let through: it fails, never loads
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allowed);
    recorder_.clear();
    // Only extern: links depend on the case; other requests pass, so a refusal can't come from an
    // unrelated load.
    recorder_.allow = [&](const WebRequest& r) { return !r.url.starts_with("extern:") || c.allowed; };
    web_->stringByEvaluatingJavaScriptFromString("document.getElementById('profile').click()");
    ASSERT_TRUE(waitFor([&] { return recorder_.wasAsked(WebPageRoutes::kProfileLink); }));
    EXPECT_EQ(recorder_.asked.back().kind, WebNavigationType::LinkClicked);
    // The question is logged before its outcome, so the loop runs on for 0.2 s to let a failure
    // arrive, or to show that none does.
    base::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(recorder_.events, c.events);
    EXPECT_EQ(web_->title(), "桔瓦网页");  // the page stays
  }
}

TEST_F(WebViewTest, RedirectsAndScriptedNavigationsPassTheDelegate) {
  load(url(WebPageRoutes::kRedirect));
  // Both ends of the redirect are put to the delegate, the first address and the one it leads to.
  EXPECT_TRUE(recorder_.wasAsked(url(WebPageRoutes::kRedirect)));
  EXPECT_TRUE(recorder_.wasAsked(url(WebPageRoutes::kSecondPage)));
  EXPECT_EQ(recorder_.events.back(), "finish");
  EXPECT_EQ(web_->title(), "第二页");

  // A redirect to the client's scheme (the registration signal) is caught and refused.
  recorder_.allow = [](const WebRequest& r) { return !r.url.starts_with("extern:"); };
  // Unlike a refused link click, which leaves no event, a refused redirect ends a load already
  // under way, so it is reported as an interruption.
  load(url(WebPageRoutes::kRedirectToScheme));
  EXPECT_TRUE(recorder_.wasAsked(WebPageRoutes::kRedirectedLink));
  EXPECT_EQ(recorder_.events.back(), fail(WebView::kFrameLoadInterrupted));

  recorder_.clear();
  // Not load(), because two things must happen and their order is not fixed here: the script's
  // link is asked about, and the page's own load ends. The policy set above still applies.
  web_->loadRequest({url(WebPageRoutes::kScriptNavigates)});
  ASSERT_TRUE(waitFor([&] { return recorder_.wasAsked(WebPageRoutes::kScriptedLink); }));
  ASSERT_TRUE(waitFor([&] { return recorder_.ended(); }));
  EXPECT_EQ(web_->title(), "跳转");
}

TEST_F(WebViewTest, ScriptsAnswerTextEvenFromInsideTheDelegate) {
  load(url(WebPageRoutes::kPage));
  // Numbers, strings and booleans come back as text. Undefined, objects and thrown errors all come
  // back as an empty string, so a caller can't tell these apart.
  struct Case {
    const char* script;
    const char* answer;
  } cases[] = {
      {"1 + 2", "3"},
      {"document.title", "桔瓦网页"},
      {"getRelscore()", "1234"},
      {"1.5 * 2 > 2", "true"},
      {"undefined", ""},
      {"({a: 1})", ""},
      {"throw new Error('x')", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString(c.script), c.answer) << c.script;

  // The score bridge: a link the screen answers by running a script in the page.
  std::string score;
  recorder_.allow = [](const WebRequest& r) { return !r.url.starts_with("objc:"); };
  // The script runs while shouldStartLoad has not returned yet, so evaluation must work
  // re-entrantly and not wait for the pending decision.
  recorder_.onAsk = [&](WebView& view, const WebRequest& r) {
    if (r.url.starts_with("objc:getRelscore"))
      score = view.stringByEvaluatingJavaScriptFromString("getRelscore();");
  };
  web_->stringByEvaluatingJavaScriptFromString("location.href = 'objc:getRelscore'");
  ASSERT_TRUE(waitFor([&] { return !score.empty(); }));
  EXPECT_EQ(score, "1234");
}

TEST_F(WebViewTest, HangingLoadTimesOutOnTheClockAndTheViewGoesOn) {
  // Load timeouts run on this clock, which stands still until advanced, while waitFor() counts
  // real seconds and so can still give up.
  testing_support::ScopedManualClock clock;
  recorder_.clear();
  web_->loadRequest({url(WebPageRoutes::kSlowPage), 5});
  // The load must have started before the clock moves, so that its 5 s are counted from a known
  // point.
  ASSERT_TRUE(waitFor([&] { return !recorder_.events.empty(); }));
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"start"});
  clock->advance(4.9);
  // Gives a timeout that fired too early the chance to be delivered before isLoading() is checked.
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(web_->isLoading());
  // 4.9 + 0.2 = 5.1 s, just past the limit of 5.
  clock->advance(0.2);
  ASSERT_TRUE(waitFor([&] { return recorder_.ended(); }));
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", fail(WebView::kTimedOut)}));

  // The same view is used again to show that a timeout leaves it able to load. The manual clock is
  // still installed and no longer moves, so this load can't time out on it.
  load(url(WebPageRoutes::kSecondPage));
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(WebViewTest, StopEndsTheLoadAsCancelled) {
  web_->loadRequest({url(WebPageRoutes::kSlowPage)});
  ASSERT_TRUE(waitFor([&] { return web_->isLoading(); }));
  // Reports the cancellation before returning; the next line checks it without running the loop.
  web_->stopLoading();
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", fail(WebView::kCancelled)}));
  base::RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_EQ(recorder_.events.size(), 2u);  // the engine's own cancellation is not reported twice
  web_->stopLoading();                     // nothing to stop
  EXPECT_EQ(recorder_.events.size(), 2u);
}

TEST_F(WebViewTest, PageRendersInAScreenAtScaleTwoAndATapOnItsLinkReachesTheDelegate) {
  // A screen: a title bar with the web view below it.
  auto bar = View::make<Label>(gfx::Rect(0, 0, 320, 44));
  bar->setBackgroundColor(gfx::Color::hex(0x2a7ad8));
  bar->setTextColor(gfx::Color::white());
  bar->setFont(gfx::Font::boldSystemFont(18));
  bar->setTextAlignment(TextAlignment::Center);
  window_->addSubview(bar);
  // Starts below the 44 point bar and fills the rest of the screen: 44 + 436 = 480.
  web_->setFrame({0, 44, 320, 436});
  load(url(WebPageRoutes::kPage));
  // Set after the load, since the title comes from the page.
  bar->setText(web_->title());
  // The engine's first picture may still be the empty page; wait for the text.
  ASSERT_TRUE(waitFor([&] { return darkPixels(Renderer::renderToImage(*window_, 2)) > 500; }));
  auto dir = testing_support::outputDir("web");
  ASSERT_TRUE(Renderer::renderToPNG(*window_, dir / "page.png", 2));

  // Where the page drew its link, in points of the view.
  double x = std::stod(web_->stringByEvaluatingJavaScriptFromString(
      "var r = document.getElementById('profile').getBoundingClientRect(); r.left + r.width / 2"));
  // getBoundingClientRect() is relative to the visible part of the page, so x and y give the
  // link's centre inside the web view.
  double y = std::stod(web_->stringByEvaluatingJavaScriptFromString(
      "var r = document.getElementById('profile').getBoundingClientRect(); r.top + r.height / 2"));
  recorder_.clear();
  recorder_.allow = [](const WebRequest& r) { return !r.url.starts_with("extern:"); };
  // tap() takes window coordinates. With the view at y = 44, a link centre of {100, 30} becomes
  // {100, 74}.
  window_->tap(web_->convertPointTo({x, y}, nullptr));
  ASSERT_TRUE(waitFor([&] { return recorder_.wasAsked(WebPageRoutes::kProfileLink); }));
  EXPECT_EQ(recorder_.asked.back().kind, WebNavigationType::LinkClicked);
}

TEST_F(WebViewTest, CertificatesAreVerified) {
  httplib::SSLServer tls(testing_support::fixturePath("web/selfsigned-cert.pem").c_str(),
                         testing_support::fixturePath("web/selfsigned-key.pem").c_str());
  ASSERT_TRUE(tls.is_valid());
  tls.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<title>不该出现</title>", "text/html");
  });
  // Binding comes before the thread starts, so the port is known and the socket exists by the time
  // the page is requested.
  int port = tls.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { tls.listen_after_bind(); });
  load("https://127.0.0.1:" + std::to_string(port) + "/");
  // listen_after_bind() blocks until stop(), so join() would hang without it. The join is needed
  // because the thread uses the local tls, and destroying a joinable std::thread ends the program.
  tls.stop();
  serving.join();
  EXPECT_EQ(recorder_.events.back(), fail(WebView::kServerCertificateUntrusted));
  EXPECT_NE(web_->title(), "不该出现");
}

// The engine's processes that serve this test's pages.
std::vector<pid_t> webProcesses() {
  std::vector<pid_t> found;
  // Entries that are not processes have no readable stat file in this form and are skipped when
  // parsing fails.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    long ppid = 0;
    if (!(stat >> pid >> comm >> state >> ppid)) continue;
    // The stat line begins with pid, name in parentheses, state and parent pid, as in "4321
    // (WPEWebProcess) S 4300". Matching the parent keeps the engine processes of other programs
    // out of the list.
    if (ppid == ::getpid() && comm == "(WPEWebProcess)") found.push_back(std::stoi(pid));
  }
  return found;
}

TEST_F(WebViewTest, CrashedWebProcessFailsTheLoadAndTheNextLoadWorks) {
  // The slow page keeps the load open, so there is something to interrupt when the process dies.
  web_->loadRequest({url(WebPageRoutes::kSlowPage)});
  ASSERT_TRUE(waitFor([&] { return web_->isLoading(); }));
  auto processes = webProcesses();
  ASSERT_FALSE(processes.empty());
  // SIGKILL can't be caught, so the process gets no chance to finish or report the load itself.
  for (pid_t pid : processes) ::kill(pid, SIGKILL);
  ASSERT_TRUE(waitFor([&] { return recorder_.ended(); }));
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", fail(WebView::kWebProcessTerminated)}));

  load(url(WebPageRoutes::kSecondPage));
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"start", "finish"}));
  EXPECT_EQ(web_->title(), "第二页");
}

TEST_F(WebViewTest, ThePageScrollsAndTakesKeys) {
  load(url(WebPageRoutes::kPage));
  EXPECT_GT(web_->contentSize().height, 2000);
  web_->setContentOffset({0, 500});
  EXPECT_EQ(web_->contentOffset().y, 500);
  // A finger dragged up scrolls further down.
  auto touch = window_->beginTouch({160, 400});
  // Fifteen moves of 20 points, from 400 to 100, drag the page by up to 300. The check asks for
  // just over 100 beyond the offset of 500, leaving room for how the engine treats the start of a
  // drag.
  for (int y = 380; y >= 100; y -= 20) window_->moveTouch(touch, {160, double(y)});
  window_->endTouch(touch);
  EXPECT_TRUE(waitFor([&] { return web_->contentOffset().y > 600; }, 3));

  web_->setContentOffset({0, 0});
  web_->stringByEvaluatingJavaScriptFromString("document.getElementById('field').focus()");
  web_->insertText("ab桔瓦");
  // A key is a press followed by a release. One backspace removes one whole character, not one
  // byte of its UTF-8 form.
  web_->keyEvent(XKB_KEY_BackSpace, true);
  web_->keyEvent(XKB_KEY_BackSpace, false);
  // Keys reach the page asynchronously, so the field is read repeatedly until it holds the
  // expected text.
  EXPECT_TRUE(waitFor([&] {
    return web_->stringByEvaluatingJavaScriptFromString("document.getElementById('field').value") == "ab桔";
  }));
}
