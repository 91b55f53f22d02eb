#pragma once

// The browser engine behind WebView, seen through a narrow interface. The engine
// (WPE WebKit) and the hundred-odd libraries it brings live in a module of their
// own that the first WebView opens, so that a run of the client that shows no
// page never loads them. Only plain values, callbacks and a cairo picture cross
// the interface; the module calls nothing of the client's own code.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Why the engine gave up on a load.
enum class WebFailure {
  Unknown,
  Cancelled,
  TimedOut,
  UnsupportedURL,
  CannotFindHost,
  CannotConnect,
  CertificateUntrusted,
  FrameLoadInterrupted,  // a redirect or a load the delegate refused midway
};

// A navigation that waits for the view's answer; use() or ignore() it once.
class WebPolicyDecision {
 public:
  virtual ~WebPolicyDecision() = default;
  virtual void use() = 0;
  virtual void ignore() = 0;
};

struct WebNavigation {
  std::string url;
  WebNavigationType type = WebNavigationType::Other;
  bool redirect = false;
  bool newWindow = false;
};

enum class WebTouchPhase { Down, Motion, Up };

// What the engine tells its view, from inside GLib's dispatch.
class WebEngineClient {
 public:
  virtual ~WebEngineClient() = default;
  virtual void decidePolicy(std::shared_ptr<WebPolicyDecision> decision, const WebNavigation& navigation) = 0;
  virtual void loadStarted() = 0;
  virtual void loadFinished() = 0;
  virtual void loadFailed(WebFailure failure, const std::string& message) = 0;
  virtual void certificateRejected(const std::string& url) = 0;
  virtual void processTerminated(bool outgrewMemory) = 0;
  // A new picture() arrived.
  virtual void frameArrived() = 0;
};

// One page in the engine, drawn off screen at the view's size in pixels.
class WebEngine {
 public:
  virtual ~WebEngine() = default;
  virtual void loadURI(const std::string& url) = 0;
  virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
  virtual void stopLoading() = 0;
  virtual void reload() = 0;
  virtual void goBack() = 0;
  virtual void goForward() = 0;
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  virtual std::string uri() const = 0;
  // Runs the script in the page; `done` gets its result as text (numbers and
  // booleans converted, anything else ""), later, from GLib's dispatch.
  virtual void runScript(const std::string& script, std::function<void(std::string)> done) = 0;
  virtual void resize(int width, int height) = 0;
  virtual void setShown(bool shown) = 0;
  // An X keysym going down or up; a character typed as its key.
  virtual void key(std::uint32_t keysym, bool pressed) = 0;
  virtual void type(char32_t character) = 0;
  // A finger, told apart by `finger`, at a point in pixels of the page.
  virtual void touch(const void* finger, WebTouchPhase phase, int x, int y) = 0;
  // The last picture, or nullptr before the first.
  virtual cairo_surface_t* picture() const = 0;

  // The module's entry point, by this name: the engine for one view, of
  // `width` x `height` pixels at `scale` pixels per point. `warning` gets what the
  // engine could not set up but works without.
  using Create = WebEngine* (*)(WebEngineClient& client, int width, int height, double scale,
                                std::string* warning);
  static constexpr const char* kCreateSymbol = "tavelo_create_web_engine";
};

}  // namespace ui
