/*
 * Shows a web page drawn off screen by a separately loaded engine, and reports its loads to a
 * delegate. WebView asks the delegate, then hands the load to the page held by Engine; the
 * engine's news comes back through the WebEngineClient overrides, is posted to the run loop and
 * ends in startLoad, finishLoad or failLoad. Those three share loading_, which pairs a start with
 * one end, and the timeout call. Stopping raises a generation number so that queued news of the
 * old load is dropped. Scripts are the synchronous part: they run GLib's loop until the answer
 * arrives.
 */
#include "platform/ui/WebView.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/base/CodePages.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedLibrary.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/GLibLoop.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

// How long a script may keep the caller waiting.
constexpr auto kScriptTimeout = std::chrono::seconds(10);
constexpr double kDefaultTimeout = 60;

// The engine module's entry point, opened with the first view; an error when the
// module cannot be loaded.
base::Result<WebEngine::Create> engineEntry() {
  struct Entry {
    WebEngine::Create create = nullptr;
  };
  const Entry* entry = TAVELO_TRY(base::SharedLibrary::functions<Entry>(
      TAVELO_WEB_ENGINE_MODULE, [](const base::SharedLibrary& library, Entry& e) {
        return library.bind(e.create, WebEngine::kCreateSymbol);
      }));
  return entry->create;
}

// The engine's code goes back a while after its last page went (the engine still
// tears the page down on its own loop after it is let go), until a page needs it
// again. Main thread only, as the views.
class EngineCode {
 public:
  // Before the engine's module is first loaded.
  static void markOnce() { before(); }
  // The address of pages_ is the key for the delayed call. If the last page goes at 0 s and
  // another is made at 2 s, the call set for 3 s is cancelled and the code is kept.
  static void pageMade() {
    ++pages_;
    base::RunLoop::main().cancelCalls(&pages_);
  }
  static void pageGone() {
    if (--pages_ == 0) base::RunLoop::main().callLater(&pages_, kDelay, [] { before().giveBack(); });
  }

 private:
  static constexpr double kDelay = 3;
  // The mark is taken on the first call and kept, which is why markOnce() has to run before the
  // module is opened.
  static const base::CodePages& before() {
    static const base::CodePages pages = base::CodePages::mark();
    return pages;
  }
  static inline int pages_ = 0;
};

std::string lowerScheme(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  for (auto& c : scheme) c = static_cast<char>(g_ascii_tolower(c));
  return scheme;
}

// What a page may load: the web, and the empty documents.
bool isLoadable(std::string_view url) {
  std::string scheme = lowerScheme(url);
  if (scheme == "http" || scheme == "https") return true;
  return url == "about:blank" || url == "about:srcdoc";
}

base::Error makeError(long long code, std::string message) {
  return base::Error{WebView::kErrorDomain, code, std::move(message), {}};
}

long long codeOf(WebFailure failure) {
  switch (failure) {
    case WebFailure::Cancelled:
      return WebView::kCancelled;
    case WebFailure::TimedOut:
      return WebView::kTimedOut;
    case WebFailure::UnsupportedURL:
      return WebView::kUnsupportedURL;
    case WebFailure::CannotFindHost:
      return WebView::kCannotFindHost;
    case WebFailure::CannotConnect:
      return WebView::kCannotConnect;
    case WebFailure::CertificateUntrusted:
      return WebView::kServerCertificateUntrusted;
    case WebFailure::FrameLoadInterrupted:
      return WebView::kFrameLoadInterrupted;
    case WebFailure::Unknown:
      break;
  }
  return WebView::kUnknown;
}

// Rounds up to whole numbers of at least 1, so a view with no area still gives the engine a usable
// size: 320.4 x 0 becomes 321 x 1.
gfx::Size pixelSafeSize(gfx::Size s) {
  return {std::max(1.0, std::ceil(s.width)), std::max(1.0, std::ceil(s.height))};
}

}  // namespace

// The view's side of its page in the engine. The engine speaks while GLib
// dispatches; everything that reaches the delegate is posted to the run loop
// first, so a delegate may run scripts (which wait on GLib) and callbacks never
// nest inside the engine.
struct WebView::Engine final : WebEngineClient {
  WebView& owner;
  // Nothing when the engine cannot be loaded; `missing` says why.
  std::unique_ptr<WebEngine> page;
  std::string missing;
  gfx::Size size;
  // The next navigation is the view's own load, already put to the delegate.
  bool ownLoadApproved = false;
  // Why the running load will fail, when we know better than the engine.
  std::optional<base::Error> pendingError;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::uint64_t generation = 0;

  explicit Engine(WebView& view) : owner(view) {}

  ~Engine() override {
    *alive = false;
    if (page) {
      page.reset();
      EngineCode::pageGone();
    }
  }

  void create() {
    GLibLoop::main();  // the engine binds to the main context; run it from our loop
    EngineCode::markOnce();
    auto entry = engineEntry();
    if (!entry) {
      missing = entry.error().message;
      return;
    }
    size = pixelSafeSize(owner.bounds().size);
    std::string warning;
    page.reset((*entry)(*this, static_cast<int>(size.width), static_cast<int>(size.height),
                        Screen::main().scale(), &warning));
    if (!warning.empty()) base::Log::error("WebView: " + warning);
    if (page) EngineCode::pageMade();
  }

  // Runs `task` on the run loop while the view lives and was not stopped since;
  // otherwise `dropped` runs, if given.
  void post(std::function<void(Engine&)> task, std::function<void()> dropped = {}) {
    std::weak_ptr<bool> token = alive;
    base::RunLoop::main().post(
        [this, token, at = generation, task = std::move(task), dropped = std::move(dropped)] {
          auto live = token.lock();
          // The token is tested first because generation belongs to an object that may be gone. A
          // task posted at generation 4 is dropped if stop() has raised it to 5.
          if (live && *live && at == generation) {
            task(*this);
          } else if (dropped) {
            dropped();
          }
        });
  }

  // Drops what the engine said before now: its news of the stopped load.
  void stop() {
    ++generation;
    ownLoadApproved = false;
    pendingError.reset();
    if (page) page->stopLoading();
  }

  void resizeIfNeeded() {
    gfx::Size wanted = pixelSafeSize(owner.bounds().size);
    if (wanted == size) return;
    size = wanted;
    if (page) page->resize(static_cast<int>(size.width), static_cast<int>(size.height));
  }

  void touch(const Touch& t, WebTouchPhase phase) {
    if (!page) return;
    gfx::Point p = t.locationInView(&owner);
    // Points become page pixels, rounded: at scale 2, x 10.3 gives 20.6 and so 21. The touch
    // object's address tells fingers apart, so it must stay the same from down to up.
    double scale = Screen::main().scale();
    page->touch(&t, phase, static_cast<int>(std::lround(p.x * scale)),
                static_cast<int>(std::lround(p.y * scale)));
  }

  // --- What the engine says ---

  void decidePolicy(std::shared_ptr<WebPolicyDecision> decision, const WebNavigation& navigation) override {
    // The engine waits for an answer, so a decision whose task is dropped is ignored rather than
    // left open.
    post([decision, navigation](Engine& e) { e.decide(*decision, navigation); },
         [decision] { decision->ignore(); });
  }

  void decide(WebPolicyDecision& decision, const WebNavigation& navigation) {
    WebRequest request{navigation.url, kDefaultTimeout};
    // The exchange comes first, so the approval is spent on the next navigation whatever the later
    // tests say. After loadRequest() the first navigation passes without asking the delegate
    // twice; a redirect that follows finds the flag down and is put to the delegate.
    bool own = std::exchange(ownLoadApproved, false) && navigation.type == WebNavigationType::Other &&
               !navigation.redirect && !navigation.newWindow;
    if (!own && owner.delegate_ && !owner.delegate_->shouldStartLoad(owner, request, navigation.type)) {
      decision.ignore();
      return;
    }
    if (!isLoadable(request.url)) {
      decision.ignore();
      base::Error error = makeError(kUnsupportedURL, "unsupported URL: " + lowerScheme(request.url));
      if (navigation.redirect) {
        // Kept for loadFailed(), which reports this cause in place of the engine's own error.
        pendingError = error;  // the engine fails the interrupted load
      } else if (!owner.loading_) {
        // An idle view reports the refusal; during a load it is dropped quietly, so that a refused
        // link does not end the running load.
        owner.failLoad(error, true);
      }
      return;
    }
    if (navigation.newWindow) {
      // No second window: the page opens in this view, already approved.
      decision.ignore();
      ownLoadApproved = true;
      page->loadURI(request.url);
      return;
    }
    decision.use();
  }

  void loadStarted() override {
    post([](Engine& e) { e.owner.startLoad(kDefaultTimeout); });
  }

  void loadFinished() override {
    post([](Engine& e) { e.owner.finishLoad(); });
  }

  void loadFailed(WebFailure failure, const std::string& message) override {
    post([error = makeError(codeOf(failure), message)](Engine& e) {
      e.owner.failLoad(e.pendingError ? *std::exchange(e.pendingError, std::nullopt) : error);
    });
  }

  void certificateRejected(const std::string& url) override {
    post([url](Engine& e) {
      e.owner.failLoad(makeError(kServerCertificateUntrusted, "certificate not trusted for " + url));
    });
  }

  void processTerminated(bool outgrewMemory) override {
    std::string why = outgrewMemory ? "the page used too much memory" : "the page's web process ended";
    base::Log::warning("WebView: " + why);
    // The page is gone whether or not it was loading.
    post([why](Engine& e) { e.owner.failLoad(makeError(kWebProcessTerminated, why), true); });
  }

  void frameArrived() override {
    // Handled without a post, since it reaches no delegate: it counts the frame and asks for a
    // redraw, and draw() fetches the picture.
    ++owner.frameCount_;
    owner.setNeedsDisplay();
  }
};

// --- WebView ---

WebView::WebView(const gfx::Rect& frame) : View(frame), engine_(std::make_unique<Engine>(*this)) {
  setBackgroundColor(gfx::Color::white());
  engine_->create();
}

WebView::~WebView() { base::RunLoop::main().cancelCalls(this); }

void WebView::loadRequest(const WebRequest& request) {
  if (delegate_ && !delegate_->shouldStartLoad(*this, request, WebNavigationType::Other)) return;
  if (!isLoadable(request.url)) {
    // loading_ may still be false here, so evenIfIdle makes sure the delegate hears of the
    // failure.
    failLoad(makeError(kUnsupportedURL, "unsupported URL: " + lowerScheme(request.url)), true);
    return;
  }
  if (!engine_->page) {
    failLoad(makeError(kUnknown, "no web engine: " + engine_->missing), true);
    return;
  }
  engine_->ownLoadApproved = true;
  // The clock starts with the request, not with the engine's loadStarted(). With an interval of
  // 15, startLoad() later finds this call pending and leaves it, so its default of 60 does not
  // apply.
  armTimeout(request.timeoutInterval);
  engine_->page->loadURI(request.url);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  std::string scheme = lowerScheme(baseURL);
  // Other schemes, such as file, are replaced by the blank page, which is also the address the
  // delegate is asked about.
  std::string base = scheme == "http" || scheme == "https" ? baseURL : "about:blank";
  if (delegate_ &&
      !delegate_->shouldStartLoad(*this, WebRequest{base, kDefaultTimeout}, WebNavigationType::Other))
    return;
  if (!engine_->page) {
    failLoad(makeError(kUnknown, "no web engine: " + engine_->missing), true);
    return;
  }
  engine_->ownLoadApproved = true;
  engine_->page->loadHTML(html, base);
}

void WebView::stopLoading() {
  base::RunLoop::main().cancelCalls(this, "timeout");
  engine_->stop();
  // Without evenIfIdle, so stopping an idle view tells the delegate nothing.
  failLoad(makeError(kCancelled, "stopped"));
}

void WebView::reload() {
  if (engine_->page) engine_->page->reload();
}
void WebView::goBack() {
  if (engine_->page) engine_->page->goBack();
}
void WebView::goForward() {
  if (engine_->page) engine_->page->goForward();
}
bool WebView::canGoBack() const { return engine_->page && engine_->page->canGoBack(); }
bool WebView::canGoForward() const { return engine_->page && engine_->page->canGoForward(); }

std::string WebView::requestURL() const { return engine_->page ? engine_->page->uri() : ""; }

// Asked of the page itself: the engine's own copy of the title can arrive after
// the load finished.
std::string WebView::title() { return stringByEvaluatingJavaScriptFromString("document.title"); }

bool WebView::showsLoadedWebPage() {
  // State and protocol are tested as one string: "complete https:" passes, while "complete about:"
  // and "interactive https:" do not. During a load the script is not run.
  return !loading_ && stringByEvaluatingJavaScriptFromString("document.readyState + ' ' + location.protocol")
                          .starts_with("complete http");
}

void WebView::armTimeout(double seconds) {
  auto& loop = base::RunLoop::main();
  loop.cancelCalls(this, "timeout");
  loop.callLater(
      this, seconds,
      [this] {
        // Stopping first drops queued news of this load, so a finish already waiting in the run
        // loop cannot follow the timeout. evenIfIdle covers an engine that did not report a start.
        engine_->stop();
        failLoad(makeError(kTimedOut, "the page did not load in time"), true);
      },
      "timeout");
}

void WebView::startLoad(double timeout) {
  // A further start during a load is swallowed, so the delegate hears of one start until the load
  // ends.
  if (loading_) return;
  loading_ = true;
  engine_->pendingError.reset();
  if (!base::RunLoop::main().hasPendingCalls(this)) armTimeout(timeout);
  if (delegate_) delegate_->webViewDidStartLoad(*this);
}

void WebView::finishLoad() {
  if (!loading_) return;
  loading_ = false;
  base::RunLoop::main().cancelCalls(this, "timeout");
  if (delegate_) delegate_->webViewDidFinishLoad(*this);
}

void WebView::failLoad(base::Error error, bool evenIfIdle) {
  if (!loading_ && !evenIfIdle) return;
  // State and timer are settled before the delegate is called, because it may start a new load
  // from there, and cancelling afterwards would take away that load's timer. The same order holds
  // in finishLoad().
  loading_ = false;
  base::RunLoop::main().cancelCalls(this, "timeout");
  if (delegate_) delegate_->didFailLoadWithError(*this, error);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  if (!engine_->page) return "";
  struct Answer {
    bool done = false;
    std::string text;
  };
  // Shared with the callback, which may still run after the wait has timed out and this function
  // has returned.
  auto answer = std::make_shared<Answer>();
  engine_->page->runScript(script, [answer](std::string text) {
    answer->text = std::move(text);
    answer->done = true;
  });
  if (!GLibLoop::main().runUntil([&] { return answer->done; }, kScriptTimeout))
    base::Log::warning("WebView: a script did not answer in time");
  return answer->text;
}

gfx::Point WebView::contentOffset() {
  // Two scripts, so two waits. Without an answer atof reads an empty string as 0, giving the top
  // left corner.
  double x = std::atof(stringByEvaluatingJavaScriptFromString("window.scrollX").c_str());
  double y = std::atof(stringByEvaluatingJavaScriptFromString("window.scrollY").c_str());
  return {x, y};
}

void WebView::setContentOffset(gfx::Point offset) {
  stringByEvaluatingJavaScriptFromString("window.scrollTo(" + std::to_string(offset.x) + "," +
                                         std::to_string(offset.y) + ")");
}

gfx::Size WebView::contentSize() {
  // The larger width counts, as either element may be the one that overflows; body is null until
  // the page has one.
  const char* w =
      "Math.max(document.documentElement.scrollWidth, document.body ? document.body.scrollWidth : 0)";
  const char* h =
      "Math.max(document.documentElement.scrollHeight, document.body ? document.body.scrollHeight : 0)";
  return {std::atof(stringByEvaluatingJavaScriptFromString(w).c_str()),
          std::atof(stringByEvaluatingJavaScriptFromString(h).c_str())};
}

// --- Input ---

void WebView::keyEvent(std::uint32_t keysym, bool pressed) {
  if (engine_->page) engine_->page->key(keysym, pressed);
}

void WebView::insertText(const std::string& utf8) {
  if (!engine_->page) return;
  // decodeUtf8 moves i past the character it read, so a two-byte character makes one type() call.
  std::size_t i = 0;
  while (i < utf8.size()) engine_->page->type(base::decodeUtf8(utf8, i));
}

void WebView::touchesBegan(const TouchSet& touches, const Event&) {
  for (const auto& t : touches) engine_->touch(*t, WebTouchPhase::Down);
}
void WebView::touchesMoved(const TouchSet& touches, const Event&) {
  for (const auto& t : touches) engine_->touch(*t, WebTouchPhase::Motion);
}
void WebView::touchesEnded(const TouchSet& touches, const Event&) {
  for (const auto& t : touches) engine_->touch(*t, WebTouchPhase::Up);
}
void WebView::touchesCancelled(const TouchSet& touches, const Event&) {
  // The engine has no cancelled phase, so the finger is lifted; otherwise it would stay down in
  // the page.
  for (const auto& t : touches) engine_->touch(*t, WebTouchPhase::Up);
}

// --- Drawing ---

void WebView::layoutSubviews() { engine_->resizeIfNeeded(); }

void WebView::didMoveToWindow() {
  if (engine_->page) engine_->page->setShown(window() != nullptr);
}

void WebView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  // A draw can come before a layout, so the size is checked here too. The picture may still have
  // the old size until a new frame arrives.
  engine_->resizeIfNeeded();
  cairo_surface_t* picture = engine_->page ? engine_->page->picture() : nullptr;
  if (!picture) return;
  int width = cairo_image_surface_get_width(picture);
  int height = cairo_image_surface_get_height(picture);
  gfx::Rect b = bounds();
  cairo_t* cr = canvas.cairo();
  cairo_save(cr);
  cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
  cairo_clip(cr);
  cairo_translate(cr, b.minX(), b.minY());
  // Fits the picture to the bounds whatever its size: 640 pixels across a width of 320 points are
  // scaled by 0.5.
  cairo_scale(cr, b.width() / width, b.height() / height);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace ui
