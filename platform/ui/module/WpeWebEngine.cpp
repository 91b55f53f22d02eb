// The web engine module: WPE WebKit off screen, frames in shared memory. Built
// as a library of its own that WebView opens on first use (see WebEngine.h); it
// links the engine and uses nothing of the client but the interface's header.

// clang-format off
#include <wpe/webkit.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
// clang-format on
#include <cairo.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/WebEngine.h"

namespace ui {
namespace {

// A page's web process is stopped when it grows beyond this.
constexpr unsigned kWebProcessMemoryLimitMB = 1024;
// Frames are taken at most this often, so an animated page cannot spin the client.
constexpr guint kFrameIntervalMs = 16;

// The one web context of the process: an ephemeral store (nothing written to
// disk), certificate errors fatal, a memory ceiling for web processes.
// `warning` says, when it is made, what it lacks.
WebKitWebContext* sharedContext(std::string* warning) {
  // The lambda runs for the first engine alone, so later calls leave `warning` untouched. The
  // reference to the context is never dropped; it lasts as long as the process.
  static WebKitWebContext* context = [&] {
    // Has to precede every other use of the backend, because libwpe settles on one backend library
    // when it is first needed.
    wpe_loader_init("libWPEBackend-fdo-1.0.so.1");
    // Frames come back as shared-memory buffers: no GPU or display is needed.
    if (!wpe_fdo_initialize_shm() && warning) *warning = "shared-memory frames are not available";
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    // With this policy a bad certificate stops the load, and the engine raises the signal that
    // onTlsFailed handles.
    webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, kWebProcessMemoryLimitMB);
    // Both properties can be set only while the context is being constructed, hence g_object_new
    // with the finished objects. The context keeps what it needs of them, so the local memory
    // settings and data manager are released right after.
    auto* ctx = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                "memory-pressure-settings", memory, nullptr));
    webkit_memory_pressure_settings_free(memory);
    g_object_unref(data);
    webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return ctx;
  }();
  return context;
}

// The caller owns the reference returned. The argument list is pairs of name and value and must
// end in nullptr.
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
  // Injected into all frames, so embedded ones lose their bars too. The rule hides only the bars;
  // the page still scrolls.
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

// Translates an engine error into the client's kinds. The domain is compared first because each
// domain numbers its codes on its own, so a code means nothing without it. A code that its
// domain's branch does not name falls through to Unknown, while any resolver error becomes
// CannotFindHost and any TLS error CertificateUntrusted.
WebFailure failureOf(const GError* e) {
  if (e->domain == WEBKIT_NETWORK_ERROR) {
    if (e->code == WEBKIT_NETWORK_ERROR_CANCELLED) return WebFailure::Cancelled;
    if (e->code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) return WebFailure::UnsupportedURL;
    if (e->code == WEBKIT_NETWORK_ERROR_TRANSPORT) return WebFailure::CannotConnect;
  } else if (e->domain == WEBKIT_POLICY_ERROR) {
    // The interruption code is what a load gets when its navigation was refused midway; the other
    // policy errors concern content or addresses the engine will not show.
    return e->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE
               ? WebFailure::FrameLoadInterrupted
               : WebFailure::UnsupportedURL;
  } else if (e->domain == G_IO_ERROR) {
    if (e->code == G_IO_ERROR_CANCELLED) return WebFailure::Cancelled;
    if (e->code == G_IO_ERROR_TIMED_OUT) return WebFailure::TimedOut;
    if (e->code == G_IO_ERROR_CONNECTION_REFUSED || e->code == G_IO_ERROR_HOST_UNREACHABLE ||
        e->code == G_IO_ERROR_NETWORK_UNREACHABLE)
      return WebFailure::CannotConnect;
  } else if (e->domain == G_RESOLVER_ERROR) {
    return WebFailure::CannotFindHost;
  } else if (e->domain == G_TLS_ERROR) {
    return WebFailure::CertificateUntrusted;
  }
  return WebFailure::Unknown;
}

// Microseconds cut down to the milliseconds that input events carry: 5,000,000 becomes 5000. The
// 32-bit value wraps after about 49.7 days, so only differences between stamps are meaningful.
std::uint32_t eventTime() { return static_cast<std::uint32_t>(g_get_monotonic_time() / 1000); }

// A navigation the engine waits on, held by one reference until decided.
class Decision final : public WebPolicyDecision {
 public:
  // The engine's own reference lasts only for the signal, while the client may answer later; this
  // one keeps the decision alive until then.
  explicit Decision(WebKitPolicyDecision* decision) : decision_(decision) { g_object_ref(decision_); }
  ~Decision() override { g_object_unref(decision_); }
  void use() override { webkit_policy_decision_use(decision_); }
  void ignore() override { webkit_policy_decision_ignore(decision_); }

 private:
  WebKitPolicyDecision* decision_;
};

class WpeWebEngine final : public WebEngine {
 public:
  // Builds from the inside out: the exportable that receives frames, the view backend taken from
  // it, then the web view that owns both. The backend's callbacks and the signal handlers hold
  // `this` as a bare pointer, so the engine must stay at one address, and the destructor has to
  // silence them. A size of zero or less becomes 1.
  WpeWebEngine(WebEngineClient& client, int width, int height, double scale, std::string* warning)
      : client_(client), width_(std::max(1, width)), height_(std::max(1, height)) {
    // Static because the backend calls through this table for as long as it lives. Each of the
    // three frame callbacks gives its buffer back and reaches frameDone; without that the engine
    // would wait for the completion and paint nothing more.
    static const wpe_view_backend_exportable_fdo_client exported = {
        +[](void* data, wl_resource* buffer) {  // only with GPU frames; hand them back
          auto* e = static_cast<WpeWebEngine*>(data);
          wpe_view_backend_exportable_fdo_dispatch_release_buffer(e->exportable_, buffer);
          e->frameDone();
        },
        +[](void* data, wpe_view_backend_exportable_fdo_dmabuf_resource* resource) {
          auto* e = static_cast<WpeWebEngine*>(data);
          wpe_view_backend_exportable_fdo_dispatch_release_buffer(e->exportable_, resource->buffer_resource);
          e->frameDone();
        },
        +[](void* data, wpe_fdo_shm_exported_buffer* buffer) {
          static_cast<WpeWebEngine*>(data)->takeFrame(buffer);
        },
        nullptr,
        nullptr,
    };
    // Comes before the exportable is created, since the first call loads and initialises the
    // backend library.
    WebKitWebContext* context = sharedContext(warning);
    exportable_ = wpe_view_backend_exportable_fdo_create(&exported, this, static_cast<uint32_t>(width_),
                                                         static_cast<uint32_t>(height_));
    backend_ = wpe_view_backend_exportable_fdo_get_view_backend(exportable_);
    // Hands the exportable over: the destroy function runs when the web view lets go of its
    // backend, so nothing else here may destroy it.
    auto* viewBackend = webkit_web_view_backend_new(
        backend_,
        +[](gpointer data) {
          wpe_view_backend_exportable_fdo_destroy(static_cast<wpe_view_backend_exportable_fdo*>(data));
        },
        exportable_);
    WebKitSettings* settings = newSettings();
    WebKitUserContentManager* content = newContentManager();
    web_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend, "web-context", context,
                                        "settings", settings, "user-content-manager", content, nullptr));
    // The web view holds its own references to both objects; these drop the ones received from the
    // helpers.
    g_object_unref(content);
    g_object_unref(settings);
    wpe_view_backend_dispatch_set_device_scale_factor(backend_, static_cast<float>(scale));

    g_signal_connect(web_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(web_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(web_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(web_, "load-failed-with-tls-errors", G_CALLBACK(onTlsFailed), this);
    g_signal_connect(web_, "web-process-terminated", G_CALLBACK(onTerminated), this);
  }

  // The order matters. The timer's callback uses this object and the exportable, so it goes first.
  // Signals are cut next, so that nothing raised while the web view is torn down reaches the
  // client. Releasing the web view then destroys the exportable, after which neither `exportable_`
  // nor `backend_` may be used.
  ~WpeWebEngine() override {
    if (frameTimer_) g_source_remove(frameTimer_);
    g_signal_handlers_disconnect_by_data(web_, this);
    g_object_unref(web_);  // the backend goes with the engine's view
    if (picture_) cairo_surface_destroy(picture_);
  }

  void loadURI(const std::string& url) override { webkit_web_view_load_uri(web_, url.c_str()); }
  void loadHTML(const std::string& html, const std::string& baseURL) override {
    webkit_web_view_load_html(web_, html.c_str(), baseURL.c_str());
  }
  void stopLoading() override { webkit_web_view_stop_loading(web_); }
  void reload() override { webkit_web_view_reload(web_); }
  void goBack() override { webkit_web_view_go_back(web_); }
  void goForward() override { webkit_web_view_go_forward(web_); }
  bool canGoBack() const override { return webkit_web_view_can_go_back(web_); }
  bool canGoForward() const override { return webkit_web_view_can_go_forward(web_); }
  std::string uri() const override {
    // Null until something has been loaded, and a std::string must not be built from null.
    const char* uri = webkit_web_view_get_uri(web_);
    return uri ? uri : "";
  }

  // Answers later from the main loop, not before returning, and calls `done` once whether the
  // script succeeded or failed. The C callback carries just one pointer, so the function is moved
  // to the heap and the unique_ptr frees it there. The callback does not touch the engine object.
  // A script that throws gives "".
  void runScript(const std::string& script, std::function<void(std::string)> done) override {
    using Done = std::function<void(std::string)>;
    webkit_web_view_run_javascript(
        web_, script.c_str(), nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Done> done(static_cast<Done*>(data));
          GError* error = nullptr;
          WebKitJavascriptResult* js =
              webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          std::string text;
          if (js) {
            JSCValue* value = webkit_javascript_result_get_js_value(js);
            // The type is tested because the conversion would also turn undefined into "undefined"
            // and an object into "[object Object]". With the test, 1 + 1 gives "2", true gives
            // "true" and an object gives "".
            if (jsc_value_is_string(value) || jsc_value_is_number(value) || jsc_value_is_boolean(value)) {
              gchar* s = jsc_value_to_string(value);
              text = s ? s : "";
              g_free(s);
            }
            webkit_javascript_result_unref(js);
          } else if (error) {
            g_error_free(error);
          }
          (*done)(std::move(text));
        },
        new Done(std::move(done)));
  }

  // Clamps before comparing, so a second resize to 0 by 0 equals the stored 1 by 1 and is dropped.
  // The picture keeps its old size until a frame of the new size arrives.
  void resize(int width, int height) override {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    wpe_view_backend_dispatch_set_size(backend_, static_cast<uint32_t>(width_),
                                       static_cast<uint32_t>(height_));
  }

  void setShown(bool shown) override {
    constexpr uint32_t states =
        wpe_view_activity_state_visible | wpe_view_activity_state_focused | wpe_view_activity_state_in_window;
    if (shown) {
      wpe_view_backend_add_activity_state(backend_, states);
    } else {
      wpe_view_backend_remove_activity_state(backend_, states);
    }
  }

  void key(std::uint32_t keysym, bool pressed) override {
    // No hardware code and no modifiers are sent, so Shift has to be in the keysym already: a
    // capital A comes as its own keysym.
    wpe_input_keyboard_event event{eventTime(), keysym, 0, pressed, 0};
    wpe_view_backend_dispatch_keyboard_event(backend_, &event);
  }

  void type(char32_t character) override {
    // Latin letters keep their code, so "a" is 0x61; most others get 0x01000000 added, so U+4E2D
    // becomes 0x01004E2D. A character without a keysym is dropped. The rest go as a press and a
    // release, so no key stays down.
    std::uint32_t keysym = xkb_utf32_to_keysym(character);
    if (keysym == XKB_KEY_NoSymbol) return;
    key(keysym, true);
    key(keysym, false);
  }

  // Keeps the last state of each finger, because an event has to list all the points that are down
  // and name the one that changed. Down gives a finger a new id, which its later phases keep; a
  // phase for a finger not in the table is ignored. With fingers 0 and 1 down, lifting 0 sends
  // both points with type up and id 0, and afterwards only 1 remains. Any phase other than Down or
  // Motion counts as up.
  void touch(const void* finger, WebTouchPhase phase, int x, int y) override {
    wpe_input_touch_event_type type = phase == WebTouchPhase::Down     ? wpe_input_touch_event_type_down
                                      : phase == WebTouchPhase::Motion ? wpe_input_touch_event_type_motion
                                                                       : wpe_input_touch_event_type_up;
    if (type == wpe_input_touch_event_type_down) touches_[finger] = {type, eventTime(), nextTouchId_++, x, y};
    auto it = touches_.find(finger);
    if (it == touches_.end()) return;
    it->second = {type, eventTime(), it->second.id, x, y};
    std::vector<wpe_input_touch_event_raw> points;
    for (const auto& [key, point] : touches_) points.push_back(point);
    wpe_input_touch_event event{points.data(), points.size(), type, it->second.id, it->second.time, 0};
    wpe_view_backend_dispatch_touch_event(backend_, &event);
    // Removed only after the dispatch, since the lifted point must still be in the list sent.
    if (type == wpe_input_touch_event_type_up) touches_.erase(it);
  }

  cairo_surface_t* picture() const override { return picture_; }

 private:
  // Copies the engine's buffer into a picture of our own, so the buffer can go back at once and
  // draw() may use the picture at any time. The size comes from the buffer rather than from
  // `width_` and `height_`, because a frame painted before a resize can arrive after it. A frame
  // of another format or without area is not copied but is still released and completed.
  void takeFrame(wpe_fdo_shm_exported_buffer* exported) {
    wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(exported);
    int width = wl_shm_buffer_get_width(shm);
    int height = wl_shm_buffer_get_height(shm);
    int stride = wl_shm_buffer_get_stride(shm);
    uint32_t format = wl_shm_buffer_get_format(shm);
    // Both formats are 32-bit native-endian words; XRGB only lacks alpha.
    bool known = format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888;
    if (known && width > 0 && height > 0) {
      if (!picture_ || cairo_image_surface_get_width(picture_) != width ||
          cairo_image_surface_get_height(picture_) != height) {
        if (picture_) cairo_surface_destroy(picture_);
        picture_ = cairo_image_surface_create(
            format == WL_SHM_FORMAT_ARGB8888 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
      }
      // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards;
      // otherwise it may go on using stale contents.
      cairo_surface_flush(picture_);
      auto* to = cairo_image_surface_get_data(picture_);
      int toStride = cairo_image_surface_get_stride(picture_);
      // Guards the reads: if the other process shrinks the shared memory meanwhile, libwayland
      // handles the fault instead of letting it end this process.
      wl_shm_buffer_begin_access(shm);
      const auto* from = static_cast<const unsigned char*>(wl_shm_buffer_get_data(shm));
      // Row by row, because the two strides may differ; a row 320 pixels wide copies 1280 bytes.
      for (int y = 0; y < height; ++y) std::memcpy(to + y * toStride, from + y * stride, width * 4u);
      wl_shm_buffer_end_access(shm);
      cairo_surface_mark_dirty(picture_);
      client_.frameArrived();
    }
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(exportable_, exported);
    frameDone();
  }

  // Lets the engine draw its next frame, not sooner than one interval from now.
  void frameDone() {
    // A timer already running covers this frame too, so there is one completion per interval, at
    // most about 62 a second.
    if (frameTimer_) return;
    frameTimer_ = g_timeout_add(
        kFrameIntervalMs,
        +[](gpointer data) -> gboolean {
          auto* e = static_cast<WpeWebEngine*>(data);
          // Cleared because the source ends with this call; the destructor must not remove an id
          // that no longer exists.
          e->frameTimer_ = 0;
          wpe_view_backend_exportable_fdo_dispatch_frame_complete(e->exportable_);
          return G_SOURCE_REMOVE;
        },
        this);
  }

  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, WpeWebEngine* e) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // the engine's default
    // The two types left, a navigation and a new window, both carry a navigation decision, so the
    // cast holds.
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    WebNavigation asked;
    asked.url = uri ? uri : "";
    asked.type = navigationType(webkit_navigation_action_get_navigation_type(action));
    asked.redirect = webkit_navigation_action_is_redirect(action);
    asked.newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    // TRUE tells the engine that the answer comes through the Decision, during this call or later;
    // until then the navigation waits. No "create" handler is connected, so using a new-window
    // decision opens nothing, and the client has to load the address itself.
    e->client_.decidePolicy(std::make_shared<Decision>(decision), asked);
    return TRUE;
  }

  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, WpeWebEngine* e) {
    if (event == WEBKIT_LOAD_STARTED) e->client_.loadStarted();
    // The engine also reports FINISHED after a failed load, so the client has to expect
    // loadFinished following loadFailed or certificateRejected.
    if (event == WEBKIT_LOAD_FINISHED) e->client_.loadFinished();
  }

  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, WpeWebEngine* e) {
    e->client_.loadFailed(failureOf(error), error->message ? error->message : "");
    return TRUE;  // no engine error page: the delegate decides what to show
  }

  static gboolean onTlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                              WpeWebEngine* e) {
    e->client_.certificateRejected(uri ? uri : "");
    // TRUE keeps the engine from raising load-failed as well for the same load.
    return TRUE;
  }

  static void onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, WpeWebEngine* e) {
    e->client_.processTerminated(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT);
  }

  // Held by reference and called from signals and frames, so the client must outlive the engine.
  WebEngineClient& client_;
  int width_, height_;
  // This and `backend_` are borrowed: they live as long as `web_` does.
  wpe_view_backend_exportable_fdo* exportable_ = nullptr;
  wpe_view_backend* backend_ = nullptr;
  WebKitWebView* web_ = nullptr;
  cairo_surface_t* picture_ = nullptr;
  guint frameTimer_ = 0;
  // Keyed by the finger's address, which serves as identity only and is never dereferenced.
  std::map<const void*, wpe_input_touch_event_raw> touches_;
  int nextTouchId_ = 0;
};

}  // namespace
}  // namespace ui

// C linkage keeps the name unmangled, so it can be looked up in the loaded library. The caller
// owns the engine returned.
extern "C" __attribute__((visibility("default"))) ui::WebEngine* tavelo_create_web_engine(
    ui::WebEngineClient& client, int width, int height, double scale, std::string* warning) {
  return new ui::WpeWebEngine(client, width, height, scale, warning);
}
// Breaks the build when this signature and the interface's type drift apart, which a lookup by
// name could not notice.
static_assert(std::is_same_v<decltype(&tavelo_create_web_engine), ui::WebEngine::Create>);
