#include "platform/ui/WebView.h"

// clang-format off
#include <wpe/webkit.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
// clang-format on
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/GLibLoop.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

// A page's web process is stopped when it grows beyond this.
constexpr unsigned kWebProcessMemoryLimitMB = 1024;
// How long a script may keep the caller waiting.
constexpr auto kScriptTimeout = std::chrono::seconds(10);
// Frames are taken at most this often, so an animated page cannot spin the client.
constexpr guint kFrameIntervalMs = 16;
constexpr double kDefaultTimeout = 60;

// The one web context of the process: an ephemeral store (nothing written to
// disk), certificate errors fatal, a memory ceiling for web processes.
WebKitWebContext* sharedContext() {
  static WebKitWebContext* context = [] {
    GLibLoop::main();  // the engine binds to the main context; run it from our loop
    wpe_loader_init("libWPEBackend-fdo-1.0.so.1");
    // Frames come back as shared-memory buffers: no GPU or display is needed.
    if (!wpe_fdo_initialize_shm()) base::Log::error("WebView: shared-memory frames are not available");
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, kWebProcessMemoryLimitMB);
    auto* ctx = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                "memory-pressure-settings", memory, nullptr));
    webkit_memory_pressure_settings_free(memory);
    g_object_unref(data);
    webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return ctx;
  }();
  return context;
}

WebKitSettings* newSettings() {
  return webkit_settings_new_with_settings(
      "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls", FALSE,
      "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
      "enable-write-console-messages-to-stdout", FALSE, nullptr);
}

// The engine's overlay scroll bars repaint the page many times a second even when
// nothing moves, which keeps an idle client busy; like the phone's indicators,
// they are not shown.
WebKitUserContentManager* newContentManager() {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new("::-webkit-scrollbar { display: none; }",
                                                            WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                            WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(manager, sheet);
  webkit_user_style_sheet_unref(sheet);
  return manager;
}

WebNavigationType navigationType(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return WebNavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      return WebNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return WebNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return WebNavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return WebNavigationType::FormResubmitted;
    default:
      return WebNavigationType::Other;
  }
}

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

base::Error errorFrom(const GError* e) {
  long long code = WebView::kUnknown;
  if (e->domain == WEBKIT_NETWORK_ERROR) {
    if (e->code == WEBKIT_NETWORK_ERROR_CANCELLED) code = WebView::kCancelled;
    if (e->code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) code = WebView::kUnsupportedURL;
    if (e->code == WEBKIT_NETWORK_ERROR_TRANSPORT) code = WebView::kCannotConnect;
  } else if (e->domain == WEBKIT_POLICY_ERROR) {
    code = e->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE
               ? WebView::kFrameLoadInterrupted
               : WebView::kUnsupportedURL;
  } else if (e->domain == G_IO_ERROR) {
    if (e->code == G_IO_ERROR_CANCELLED) code = WebView::kCancelled;
    if (e->code == G_IO_ERROR_TIMED_OUT) code = WebView::kTimedOut;
    if (e->code == G_IO_ERROR_CONNECTION_REFUSED || e->code == G_IO_ERROR_HOST_UNREACHABLE ||
        e->code == G_IO_ERROR_NETWORK_UNREACHABLE)
      code = WebView::kCannotConnect;
  } else if (e->domain == G_RESOLVER_ERROR) {
    code = WebView::kCannotFindHost;
  } else if (e->domain == G_TLS_ERROR) {
    code = WebView::kServerCertificateUntrusted;
  }
  return makeError(code, e->message ? e->message : "");
}

std::uint32_t eventTime() { return static_cast<std::uint32_t>(g_get_monotonic_time() / 1000); }

// Holds one reference to a GObject.
template <class T>
class GRef {
 public:
  explicit GRef(T* object) : object_(object) { g_object_ref(object_); }
  GRef(GRef&& o) noexcept : object_(std::exchange(o.object_, nullptr)) {}
  GRef(const GRef& o) : GRef(o.object_) {}
  ~GRef() {
    if (object_) g_object_unref(object_);
  }
  GRef& operator=(const GRef&) = delete;
  T* get() const { return object_; }

 private:
  T* object_;
};

}  // namespace

// The engine's side of one view: its off-screen backend, the engine's view and
// the last picture. Engine signals arrive while GLib dispatches; everything that
// reaches the delegate is posted to the run loop first, so a delegate may run
// scripts (which wait on GLib) and callbacks never nest inside the engine.
struct WebView::Engine {
  WebView& owner;
  wpe_view_backend_exportable_fdo* exportable = nullptr;
  wpe_view_backend* backend = nullptr;
  WebKitWebView* web = nullptr;
  cairo_surface_t* picture = nullptr;
  gfx::Size size;
  guint frameTimer = 0;
  // The next navigation is the view's own load, already put to the delegate.
  bool ownLoadApproved = false;
  // Why the running load will fail, when we know better than the engine.
  std::optional<base::Error> pendingError;
  std::map<const Touch*, wpe_input_touch_event_raw> touches;
  int nextTouchId = 0;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::uint64_t generation = 0;

  explicit Engine(WebView& view) : owner(view) {}

  ~Engine() {
    *alive = false;
    if (frameTimer) g_source_remove(frameTimer);
    if (web) {
      g_signal_handlers_disconnect_by_data(web, this);
      g_object_unref(web);  // the backend goes with the engine's view
    }
    if (picture) cairo_surface_destroy(picture);
  }

  // Runs `task` on the run loop while the view lives and was not stopped since;
  // otherwise `dropped` runs, if given.
  void post(std::function<void(Engine&)> task, std::function<void()> dropped = {}) {
    std::weak_ptr<bool> token = alive;
    base::RunLoop::main().post(
        [this, token, at = generation, task = std::move(task), dropped = std::move(dropped)] {
          auto live = token.lock();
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
    webkit_web_view_stop_loading(web);
  }

  void create() {
    static const wpe_view_backend_exportable_fdo_client client = {
        +[](void* data, wl_resource* buffer) {  // only with GPU frames; hand them back
          auto* e = static_cast<Engine*>(data);
          wpe_view_backend_exportable_fdo_dispatch_release_buffer(e->exportable, buffer);
          e->frameDone();
        },
        +[](void* data, wpe_view_backend_exportable_fdo_dmabuf_resource* resource) {
          auto* e = static_cast<Engine*>(data);
          wpe_view_backend_exportable_fdo_dispatch_release_buffer(e->exportable, resource->buffer_resource);
          e->frameDone();
        },
        +[](void* data, wpe_fdo_shm_exported_buffer* buffer) {
          static_cast<Engine*>(data)->takeFrame(buffer);
        },
        nullptr,
        nullptr,
    };
    WebKitWebContext* context = sharedContext();
    size = pixelSafeSize(owner.bounds().size);
    exportable = wpe_view_backend_exportable_fdo_create(&client, this, static_cast<uint32_t>(size.width),
                                                        static_cast<uint32_t>(size.height));
    backend = wpe_view_backend_exportable_fdo_get_view_backend(exportable);
    auto* viewBackend = webkit_web_view_backend_new(
        backend,
        +[](gpointer data) {
          wpe_view_backend_exportable_fdo_destroy(static_cast<wpe_view_backend_exportable_fdo*>(data));
        },
        exportable);
    WebKitSettings* settings = newSettings();
    WebKitUserContentManager* content = newContentManager();
    web = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend, "web-context", context,
                                       "settings", settings, "user-content-manager", content, nullptr));
    g_object_unref(content);
    g_object_unref(settings);
    wpe_view_backend_dispatch_set_device_scale_factor(backend, static_cast<float>(Screen::main().scale()));

    g_signal_connect(web, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(web, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(web, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(web, "load-failed-with-tls-errors", G_CALLBACK(onTlsFailed), this);
    g_signal_connect(web, "web-process-terminated", G_CALLBACK(onTerminated), this);
  }

  static gfx::Size pixelSafeSize(gfx::Size s) {
    return {std::max(1.0, std::ceil(s.width)), std::max(1.0, std::ceil(s.height))};
  }

  void resizeIfNeeded() {
    gfx::Size wanted = pixelSafeSize(owner.bounds().size);
    if (wanted == size) return;
    size = wanted;
    wpe_view_backend_dispatch_set_size(backend, static_cast<uint32_t>(size.width),
                                       static_cast<uint32_t>(size.height));
  }

  // --- Frames ---

  void takeFrame(wpe_fdo_shm_exported_buffer* exported) {
    wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(exported);
    int width = wl_shm_buffer_get_width(shm);
    int height = wl_shm_buffer_get_height(shm);
    int stride = wl_shm_buffer_get_stride(shm);
    uint32_t format = wl_shm_buffer_get_format(shm);
    // Both formats are 32-bit native-endian words; XRGB only lacks alpha.
    bool known = format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888;
    if (known && width > 0 && height > 0) {
      if (!picture || cairo_image_surface_get_width(picture) != width ||
          cairo_image_surface_get_height(picture) != height) {
        if (picture) cairo_surface_destroy(picture);
        picture = cairo_image_surface_create(
            format == WL_SHM_FORMAT_ARGB8888 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
      }
      cairo_surface_flush(picture);
      auto* to = cairo_image_surface_get_data(picture);
      int toStride = cairo_image_surface_get_stride(picture);
      wl_shm_buffer_begin_access(shm);
      const auto* from = static_cast<const unsigned char*>(wl_shm_buffer_get_data(shm));
      for (int y = 0; y < height; ++y) std::memcpy(to + y * toStride, from + y * stride, width * 4u);
      wl_shm_buffer_end_access(shm);
      cairo_surface_mark_dirty(picture);
      ++owner.frameCount_;
      owner.setNeedsDisplay();
    }
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(exportable, exported);
    frameDone();
  }

  // Lets the engine draw its next frame, not sooner than one interval from now.
  void frameDone() {
    if (frameTimer) return;
    frameTimer = g_timeout_add(
        kFrameIntervalMs,
        +[](gpointer data) -> gboolean {
          auto* e = static_cast<Engine*>(data);
          e->frameTimer = 0;
          wpe_view_backend_exportable_fdo_dispatch_frame_complete(e->exportable);
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // --- Touches: points of the view, the engine's pixels ---

  void touch(const Touch& t, wpe_input_touch_event_type type) {
    gfx::Point p = t.locationInView(&owner);
    double scale = Screen::main().scale();
    auto x = static_cast<int32_t>(std::lround(p.x * scale));
    auto y = static_cast<int32_t>(std::lround(p.y * scale));
    if (type == wpe_input_touch_event_type_down) touches[&t] = {type, eventTime(), nextTouchId++, x, y};
    auto it = touches.find(&t);
    if (it == touches.end()) return;
    it->second = {type, eventTime(), it->second.id, x, y};
    std::vector<wpe_input_touch_event_raw> points;
    for (const auto& [key, point] : touches) points.push_back(point);
    wpe_input_touch_event event{points.data(), points.size(), type, it->second.id, it->second.time, 0};
    wpe_view_backend_dispatch_touch_event(backend, &event);
    if (type == wpe_input_touch_event_type_up) touches.erase(it);
  }

  // --- Engine signals ---

  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, Engine* e) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // the engine's default
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    WebRequest request{uri ? uri : "", kDefaultTimeout};
    WebNavigationType kind = navigationType(webkit_navigation_action_get_navigation_type(action));
    bool redirect = webkit_navigation_action_is_redirect(action);
    bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    GRef<WebKitPolicyDecision> held(decision);
    e->post([held, request, kind, redirect,
             newWindow](Engine& e) { e.decide(held.get(), request, kind, redirect, newWindow); },
            [held] { webkit_policy_decision_ignore(held.get()); });
    return TRUE;
  }

  void decide(WebKitPolicyDecision* decision, const WebRequest& request, WebNavigationType kind,
              bool redirect, bool newWindow) {
    bool own =
        std::exchange(ownLoadApproved, false) && kind == WebNavigationType::Other && !redirect && !newWindow;
    if (!own && owner.delegate_ && !owner.delegate_->shouldStartLoad(owner, request, kind)) {
      webkit_policy_decision_ignore(decision);
      return;
    }
    if (!isLoadable(request.url)) {
      webkit_policy_decision_ignore(decision);
      base::Error error = makeError(kUnsupportedURL, "unsupported URL: " + lowerScheme(request.url));
      if (redirect) {
        pendingError = error;  // the engine fails the interrupted load
      } else if (!owner.loading_) {
        owner.failLoad(error, true);
      }
      return;
    }
    if (newWindow) {
      // No second window: the page opens in this view, already approved.
      webkit_policy_decision_ignore(decision);
      ownLoadApproved = true;
      webkit_web_view_load_uri(web, request.url.c_str());
      return;
    }
    webkit_policy_decision_use(decision);
  }

  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, Engine* e) {
    if (event == WEBKIT_LOAD_STARTED) e->post([](Engine& e) { e.owner.startLoad(kDefaultTimeout); });
    if (event == WEBKIT_LOAD_FINISHED) e->post([](Engine& e) { e.owner.finishLoad(); });
  }

  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, Engine* e) {
    e->post([error = errorFrom(error)](Engine& e) {
      e.owner.failLoad(e.pendingError ? *std::exchange(e.pendingError, std::nullopt) : error);
    });
    return TRUE;  // no engine error page: the delegate decides what to show
  }

  static gboolean onTlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags, Engine* e) {
    std::string where = uri ? uri : "";
    e->post([where](Engine& e) {
      e.owner.failLoad(makeError(kServerCertificateUntrusted, "certificate not trusted for " + where));
    });
    return TRUE;
  }

  static void onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, Engine* e) {
    std::string why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "the page used too much memory"
                                                                         : "the page's web process ended";
    base::Log::warning("WebView: " + why);
    // The page is gone whether or not it was loading.
    e->post([why](Engine& e) { e.owner.failLoad(makeError(kWebProcessTerminated, why), true); });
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
    failLoad(makeError(kUnsupportedURL, "unsupported URL: " + lowerScheme(request.url)), true);
    return;
  }
  engine_->ownLoadApproved = true;
  armTimeout(request.timeoutInterval);
  webkit_web_view_load_uri(engine_->web, request.url.c_str());
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  std::string scheme = lowerScheme(baseURL);
  std::string base = scheme == "http" || scheme == "https" ? baseURL : "about:blank";
  if (delegate_ &&
      !delegate_->shouldStartLoad(*this, WebRequest{base, kDefaultTimeout}, WebNavigationType::Other))
    return;
  engine_->ownLoadApproved = true;
  webkit_web_view_load_html(engine_->web, html.c_str(), base.c_str());
}

void WebView::stopLoading() {
  base::RunLoop::main().cancelCalls(this, "timeout");
  engine_->stop();
  failLoad(makeError(kCancelled, "stopped"));
}

void WebView::reload() { webkit_web_view_reload(engine_->web); }
void WebView::goBack() { webkit_web_view_go_back(engine_->web); }
void WebView::goForward() { webkit_web_view_go_forward(engine_->web); }
bool WebView::canGoBack() const { return webkit_web_view_can_go_back(engine_->web); }
bool WebView::canGoForward() const { return webkit_web_view_can_go_forward(engine_->web); }

std::string WebView::requestURL() const {
  const char* uri = webkit_web_view_get_uri(engine_->web);
  return uri ? uri : "";
}

// Asked of the page itself: the engine's own copy of the title can arrive after
// the load finished.
std::string WebView::title() { return stringByEvaluatingJavaScriptFromString("document.title"); }

void WebView::armTimeout(double seconds) {
  auto& loop = base::RunLoop::main();
  loop.cancelCalls(this, "timeout");
  loop.callLater(
      this, seconds,
      [this] {
        engine_->stop();
        failLoad(makeError(kTimedOut, "the page did not load in time"), true);
      },
      "timeout");
}

void WebView::startLoad(double timeout) {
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
  loading_ = false;
  base::RunLoop::main().cancelCalls(this, "timeout");
  if (delegate_) delegate_->didFailLoadWithError(*this, error);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  struct Answer {
    bool done = false;
    std::string text;
  };
  auto answer = std::make_shared<Answer>();
  webkit_web_view_run_javascript(
      engine_->web, script.c_str(), nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Answer>> a(static_cast<std::shared_ptr<Answer>*>(data));
        GError* error = nullptr;
        WebKitJavascriptResult* js =
            webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (js) {
          JSCValue* value = webkit_javascript_result_get_js_value(js);
          if (jsc_value_is_string(value) || jsc_value_is_number(value) || jsc_value_is_boolean(value)) {
            gchar* text = jsc_value_to_string(value);
            (*a)->text = text ? text : "";
            g_free(text);
          }
          webkit_javascript_result_unref(js);
        } else if (error) {
          g_error_free(error);
        }
        (*a)->done = true;
      },
      new std::shared_ptr<Answer>(answer));
  if (!GLibLoop::main().runUntil([&] { return answer->done; }, kScriptTimeout))
    base::Log::warning("WebView: a script did not answer in time");
  return answer->text;
}

gfx::Point WebView::contentOffset() {
  double x = std::atof(stringByEvaluatingJavaScriptFromString("window.scrollX").c_str());
  double y = std::atof(stringByEvaluatingJavaScriptFromString("window.scrollY").c_str());
  return {x, y};
}

void WebView::setContentOffset(gfx::Point offset) {
  stringByEvaluatingJavaScriptFromString("window.scrollTo(" + std::to_string(offset.x) + "," +
                                         std::to_string(offset.y) + ")");
}

gfx::Size WebView::contentSize() {
  const char* w =
      "Math.max(document.documentElement.scrollWidth, document.body ? document.body.scrollWidth : 0)";
  const char* h =
      "Math.max(document.documentElement.scrollHeight, document.body ? document.body.scrollHeight : 0)";
  return {std::atof(stringByEvaluatingJavaScriptFromString(w).c_str()),
          std::atof(stringByEvaluatingJavaScriptFromString(h).c_str())};
}

// --- Input ---

void WebView::keyEvent(std::uint32_t keysym, bool pressed) {
  wpe_input_keyboard_event event{eventTime(), keysym, 0, pressed, 0};
  wpe_view_backend_dispatch_keyboard_event(engine_->backend, &event);
}

void WebView::insertText(const std::string& utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = base::decodeUtf8(utf8, i);
    std::uint32_t keysym = xkb_utf32_to_keysym(cp);
    if (keysym == XKB_KEY_NoSymbol) continue;
    keyEvent(keysym, true);
    keyEvent(keysym, false);
  }
}

void WebView::touchesBegan(const TouchSet& touches, const Event&) {
  for (const auto& t : touches) engine_->touch(*t, wpe_input_touch_event_type_down);
}
void WebView::touchesMoved(const TouchSet& touches, const Event&) {
  for (const auto& t : touches) engine_->touch(*t, wpe_input_touch_event_type_motion);
}
void WebView::touchesEnded(const TouchSet& touches, const Event&) {
  for (const auto& t : touches) engine_->touch(*t, wpe_input_touch_event_type_up);
}
void WebView::touchesCancelled(const TouchSet& touches, const Event&) {
  for (const auto& t : touches) engine_->touch(*t, wpe_input_touch_event_type_up);
}

// --- Drawing ---

void WebView::layoutSubviews() { engine_->resizeIfNeeded(); }

void WebView::didMoveToWindow() {
  constexpr uint32_t shown =
      wpe_view_activity_state_visible | wpe_view_activity_state_focused | wpe_view_activity_state_in_window;
  if (window()) {
    wpe_view_backend_add_activity_state(engine_->backend, shown);
  } else {
    wpe_view_backend_remove_activity_state(engine_->backend, shown);
  }
}

void WebView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  engine_->resizeIfNeeded();
  cairo_surface_t* picture = engine_->picture;
  if (!picture) return;
  int width = cairo_image_surface_get_width(picture);
  int height = cairo_image_surface_get_height(picture);
  gfx::Rect b = bounds();
  cairo_t* cr = canvas.cairo();
  cairo_save(cr);
  cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
  cairo_clip(cr);
  cairo_translate(cr, b.minX(), b.minY());
  cairo_scale(cr, b.width() / width, b.height() / height);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace ui
