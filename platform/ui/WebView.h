#pragma once

// A web page inside the view tree, on a real browser engine running off screen.
// The engine paints into pictures that draw() puts on the canvas, and takes the
// view's touches and the keys handed to it.
//
// Every navigation (the view's own loads, links, forms, scripts, redirects and
// pages opened for a new window) is put to the delegate's shouldStartLoad before
// it happens. What the delegate lets through loads only when it is http, https
// or about:blank, or an HTML string the client gave; anything else (file:, data:,
// custom schemes such as "extern://") ends in didFailLoadWithError with
// kUnsupportedURL and never reaches the engine's network layer. Certificates are
// verified. A load that does not finish in its time-out, a page whose web
// process dies and a page that outgrows its memory fail the same way, and the
// view takes the next load as usual. The engine is loaded with the first view
// (WebEngine.h); where it cannot be, every load fails with kUnknown.
//
// Main thread only. Each started load ends in exactly one didFinishLoad or
// didFailLoadWithError.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Error.h"
#include "platform/ui/View.h"
#include "platform/ui/WebEngine.h"

namespace ui {

class WebView;

struct WebRequest {
  std::string url;
  // Seconds from the start of the load until it must have finished.
  double timeoutInterval = 60;
};

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual bool shouldStartLoad(WebView&, const WebRequest& /*request*/, WebNavigationType) { return true; }
  virtual void webViewDidStartLoad(WebView&) {}
  virtual void webViewDidFinishLoad(WebView&) {}
  virtual void didFailLoadWithError(WebView&, const base::Error&) {}
};

class WebView : public View {
 public:
  static constexpr const char* kErrorDomain = "ui.WebView";
  enum ErrorCode : long long {
    kUnknown = -1,
    kCancelled = -999,
    kTimedOut = -1001,
    kUnsupportedURL = -1002,
    kCannotFindHost = -1003,
    kCannotConnect = -1004,
    kServerCertificateUntrusted = -1202,
    kFrameLoadInterrupted = 102,  // a redirect or a load the delegate refused midway
    kWebProcessTerminated = 300,  // the page's process crashed or outgrew its memory
  };

  explicit WebView(const gfx::Rect& frame);
  ~WebView() override;

  WebViewDelegate* delegate() const { return delegate_; }
  void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }

  void loadRequest(const WebRequest& request);
  // A base URL other than http or https is replaced by about:blank, so a string
  // never reads local files.
  void loadHTMLString(const std::string& html, const std::string& baseURL = {});
  void stopLoading();
  void reload();
  void goBack();
  void goForward();
  bool canGoBack() const;
  bool canGoForward() const;
  bool isLoading() const { return loading_; }
  // The address of the page shown or being loaded, "" before any.
  std::string requestURL() const;
  // The page's document title.
  std::string title();
  // The document shown has finished loading and came from the web. Unlike `requestURL`,
  // which is already the next page's while the one before (or an emptied one) is shown.
  bool showsLoadedWebPage();

  // Runs the script in the page and answers its result as text (numbers and
  // booleans converted, anything else ""). Waits at most 10 s for a page that
  // does not answer.
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

  // Scrolling of the page, in points.
  gfx::Point contentOffset();
  void setContentOffset(gfx::Point offset);
  gfx::Size contentSize();

  // Keys from the window's keyboard: an X keysym and whether it went down, or
  // text typed as a whole.
  void keyEvent(std::uint32_t keysym, bool pressed);
  void insertText(const std::string& utf8);

  // Pictures received from the engine so far; the view redraws when one arrives.
  std::uint64_t frameCount() const { return frameCount_; }

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
  void layoutSubviews() override;
  void didMoveToWindow() override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 private:
  struct Engine;
  friend struct Engine;

  void startLoad(double timeout);
  void finishLoad();
  void failLoad(base::Error error, bool evenIfIdle = false);
  void armTimeout(double seconds);

  std::unique_ptr<Engine> engine_;
  WebViewDelegate* delegate_ = nullptr;
  bool loading_ = false;
  std::uint64_t frameCount_ = 0;
};

}  // namespace ui
