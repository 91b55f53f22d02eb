#include "platform/ui/DesktopWindow.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedLibrary.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Motion.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlLibrary.h"
#include "platform/ui/Window.h"

// Last: the X headers define names (None, Bool, Status) that the others use.
#include <SDL_syswm.h>

namespace ui {

namespace {

// Frame pacing is real time whatever clock the application reads.
double realSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The descriptor of the display connection, from the library SDL talks to it
// through (loaded already, as SDL's own dependency).
int connectionNumber(const char* library, const char* function, void* display) {
  auto opened = base::SharedLibrary::open(library);
  int (*number)(void*) = nullptr;
  return opened && opened->bind(number, function) ? number(display) : -1;
}

}  // namespace

base::Result<std::unique_ptr<DesktopWindow>> DesktopWindow::open(const Options& options) {
  const SdlLibrary* sdl = TAVELO_TRY(SdlLibrary::get());
  auto sdlError = [sdl] { return base::Error{kErrorDomain, 1, sdl->SDL_GetError(), {}}; };
  // A desktop only: without one SDL would fall back to the console or to no
  // screen at all. $SDL_VIDEODRIVER still chooses when set.
  sdl->SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland", SDL_HINT_DEFAULT);
  // The frames are drawn in memory: the window's own surface takes them as they are.
  // A GL texture in between would only add a GL context (on a machine without a GPU,
  // a software one with threads of its own), and SDL recreates the window to get one.
  sdl->SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (sdl->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return sdlError();
  double scale = options.scale > 0 ? options.scale : 2;
  gfx::Size points = Screen::main().bounds().size;
  int w = static_cast<int>(std::ceil(points.width * scale)),
      h = static_cast<int>(std::ceil(points.height * scale));
  SDL_Window* window = sdl->SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
  if (!window) {
    base::Error error = sdlError();
    sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return error;
  }
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(*sdl, window, {scale, options.title}));
}

DesktopWindow::DesktopWindow(const SdlLibrary& sdl, SDL_Window* window, const Options& options)
    : sdl_(sdl), window_(window), scale_(options.scale), pointer_(options.scale) {
  gfx::Size points = Screen::main().bounds().size;
  canvas_ = std::make_unique<gfx::Canvas>(points, scale_);
  pixelSize_ = {static_cast<double>(canvas_->pixelWidth()), static_cast<double>(canvas_->pixelHeight())};
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (sdl_.SDL_GetWindowWMInfo(window_, &info)) {
    if (info.subsystem == SDL_SYSWM_X11) {
      connectionFd_ = connectionNumber("libX11.so.6", "XConnectionNumber", info.info.x11.display);
      auto x11 = base::SharedLibrary::open("libX11.so.6");
      if (x11 && x11->bind(heldEvents_, "XEventsQueued")) display_ = info.info.x11.display;
    }
    if (info.subsystem == SDL_SYSWM_WAYLAND)
      connectionFd_ = connectionNumber("libwayland-client.so.0", "wl_display_get_fd", info.info.wl.display);
  }
  sdl_.SDL_StartTextInput();
  // The computer's own keyboard types: none is drawn over the screens.
  Keyboard::setOnScreen(false);
  // Copy and paste reach the desktop's clipboard, and so other programs.
  const SdlLibrary* table = &sdl_;
  Clipboard::setBackend({[table] {
                           std::string text;
                           if (char* held = table->SDL_GetClipboardText()) {
                             text = held;
                             table->SDL_free(held);
                           }
                           return text;
                         },
                         [table](const std::string& text) { table->SDL_SetClipboardText(text.c_str()); }});
}

DesktopWindow::~DesktopWindow() {
  Clipboard::setBackend({});
  Keyboard::setOnScreen(true);
  sdl_.SDL_StopTextInput();
  sdl_.SDL_DestroyWindow(window_);
  sdl_.SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void DesktopWindow::stop() {
  running_ = false;
  base::RunLoop::main().wakeUp();
}

void DesktopWindow::run() {
  auto& loop = base::RunLoop::main();
  running_ = true;
  base::RunLoop::WatchId watch = 0;
  if (connectionFd_ >= 0)
    watch = loop.watchFd(connectionFd_, base::RunLoop::kReadable, [this](int, unsigned) { pumpEvents(); });
  while (running_) {
    pumpEvents();
    // A frame due within a quarter interval is drawn now, with whatever woke the loop
    // (an animation's step), rather than after a wake-up of its own.
    if (frameWanted() && realSeconds() >= nextFrame_ - kFrameInterval / 4) {
      drawFrame();
      // Drawing talks to the display, which may have queued events meanwhile
      // without the connection showing readable again.
      if (mayHoldEvents()) pumpEvents();
    }
    if (!running_) break;
    double wait = frameWanted() ? std::max(0.0, nextFrame_ - realSeconds()) : -1;
    // Without a connection to sleep on, the queue is looked at every 10 ms.
    if (connectionFd_ < 0) wait = wait < 0 ? 0.01 : std::min(wait, 0.01);
    loop.runOnce(wait);
    ++stats_.turns;
  }
  if (watch) loop.unwatchFd(watch);
}

bool DesktopWindow::mayHoldEvents() const {
  constexpr int kQueuedAlready = 0;  // what is read already: no look at the connection
  return !heldEvents_ || heldEvents_(display_, kQueuedAlready) > 0;
}

bool DesktopWindow::pumpEvents() {
  SDL_Event event;
  bool any = false;
  while (sdl_.SDL_PollEvent(&event)) {
    handle(event);
    any = true;
  }
  return any;
}

void DesktopWindow::handle(const SDL_Event& e) {
  auto key = Application::shared().keyWindowRef();
  switch (e.type) {
    case SDL_QUIT:
      if (running_) Application::shared().terminate();
      stop();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          presentAll_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          pointer_.cancel();
          break;
        // A minimised or hidden window is the application gone to the background;
        // one restored or shown again comes back to the foreground and is active.
        // Nothing is drawn while nothing can be seen.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          hidden_ = true;
          pointer_.cancel();
          Application::shared().enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          hidden_ = false;
          presentAll_ = true;
          Application::shared().becomeActive();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && key)
        pointer_.press(*key, {double(e.button.x), double(e.button.y)}, e.button.clicks);
      // The mouse's back button: the top screen's back or cancel, as Escape.
      if (e.button.button == SDL_BUTTON_X1 && key) goBack(*key);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.state & SDL_BUTTON_LMASK) pointer_.drag({double(e.motion.x), double(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) pointer_.release({double(e.button.x), double(e.button.y)});
      break;
    case SDL_MOUSEWHEEL: {
      if (!key) break;
      double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      pointer_.wheel(*key, {double(e.wheel.mouseX), double(e.wheel.mouseY)}, flip * e.wheel.preciseX,
                     flip * e.wheel.preciseY);
      break;
    }
    case SDL_TEXTINPUT:
      Keyboard::typeText(e.text.text);
      break;
    case SDL_KEYDOWN:
      // Escape is the phone's back gesture and the bar's back button: once per press,
      // so a held key does not walk back through every screen.
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
        if (!e.key.repeat && key) goBack(*key);
        break;
      }
      // The shake chord, Ctrl+Shift+S: the phone's shake, which the desktop has no way to make.
      if (e.key.keysym.sym == SDLK_s && (e.key.keysym.mod & KMOD_CTRL) && (e.key.keysym.mod & KMOD_SHIFT))
        Shake::perform();
      else if (e.key.keysym.sym == SDLK_BACKSPACE)
        Keyboard::typeBackspace();
      else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
        Keyboard::typeReturn();
      else
        typeEditKey(e.key.keysym);
      break;
    default:
      break;
  }
}

// The caret's keys (Shift selects) and the clipboard's chords.
void DesktopWindow::typeEditKey(const SDL_Keysym& key) {
  using Key = Keyboard::EditKey;
  bool shift = key.mod & KMOD_SHIFT, ctrl = key.mod & KMOD_CTRL;
  if (ctrl && !shift && !(key.mod & KMOD_ALT)) {
    switch (key.sym) {
      case SDLK_a:
        Keyboard::typeEditKey(Key::SelectAll);
        return;
      case SDLK_c:
        Keyboard::typeEditKey(Key::Copy);
        return;
      case SDLK_x:
        Keyboard::typeEditKey(Key::Cut);
        return;
      case SDLK_v:
        Keyboard::typeEditKey(Key::Paste);
        return;
      default:
        break;
    }
  }
  switch (key.sym) {
    case SDLK_LEFT:
      Keyboard::typeEditKey(Key::Left, shift);
      return;
    case SDLK_RIGHT:
      Keyboard::typeEditKey(Key::Right, shift);
      return;
    case SDLK_UP:
      Keyboard::typeEditKey(Key::Up, shift);
      return;
    case SDLK_DOWN:
      Keyboard::typeEditKey(Key::Down, shift);
      return;
    case SDLK_HOME:
      Keyboard::typeEditKey(Key::Home, shift);
      return;
    case SDLK_END:
      Keyboard::typeEditKey(Key::End, shift);
      return;
    default:
      return;
  }
}

void DesktopWindow::goBack(Window& key) {
  ++stats_.backRequests;
  if (key.backOrCancel()) ++stats_.backTaken;
}

bool DesktopWindow::frameWanted() const {
  if (hidden_) return false;
  if (presentAll_ || !compositor_) return true;
  auto key = Application::shared().keyWindowRef();
  if (key != shown_.lock()) return true;
  return key && compositor_->hasChanges(*key);
}

void DesktopWindow::drawFrame() {
  nextFrame_ = realSeconds() + kFrameInterval;
  auto key = Application::shared().keyWindowRef();
  gfx::Rect frame = key ? key->frame() : gfx::Rect{};
  if (key != shown_.lock() || !compositor_ || frame != shownFrame_) {
    // Another key window, or the window moved on the screen: a new compositor,
    // everything drawn.
    if (frame != shownFrame_) presentAll_ = true;
    shown_ = key;
    shownFrame_ = frame;
    compositor_ = std::make_unique<Compositor>(scale_);
    if (!key) {
      cairo_t* cr = canvas_->cairo();
      cairo_save(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      presentAll_ = true;
    }
  }
  std::vector<gfx::Rect> rects;
  if (key) {
    rects = compositor_->compose(*key, *canvas_).rects();
    if (compositor_->lastStats().walked) ++stats_.composed;
  }
  // The key window stands at its frame on the screen (below the status bar); the
  // compositor draws it from its canvas' corner.
  gfx::Point origin = frame.origin;
  if (presentAll_) {
    rects = {{-origin.x, -origin.y, pixelSize_.width / scale_, pixelSize_.height / scale_}};
    presentAll_ = false;
  }
  if (rects.empty()) return;
  present(rects, origin);
  ++stats_.presented;
}

void DesktopWindow::present(const std::vector<gfx::Rect>& rects, gfx::Point origin) {
  SDL_Surface* surface = sdl_.SDL_GetWindowSurface(window_);
  if (!surface) {
    base::Log::error(std::string("DesktopWindow: no window surface: ") + sdl_.SDL_GetError());
    return;
  }
  cairo_surface_t* back = cairo_get_target(canvas_->cairo());
  cairo_surface_flush(back);
  const unsigned char* src = cairo_image_surface_get_data(back);
  int srcStride = cairo_image_surface_get_stride(back);
  // The canvas' pixel (x, y) goes to the surface's (x + ox, y + oy); what lies
  // outside the window (the status bar's band) stays black.
  const int ox = static_cast<int>(std::lround(origin.x * scale_)),
            oy = static_cast<int>(std::lround(origin.y * scale_));
  const int pw = std::min(surface->w - ox, canvas_->pixelWidth()),
            ph = std::min(surface->h - oy, canvas_->pixelHeight());
  auto pixels = [this](const gfx::Rect& r) {
    return std::array<int, 4>{
        static_cast<int>(std::floor(r.x() * scale_)), static_cast<int>(std::floor(r.y() * scale_)),
        static_cast<int>(std::ceil(r.maxX() * scale_)), static_cast<int>(std::ceil(r.maxY() * scale_))};
  };
  std::vector<SDL_Rect> sent;
  for (const gfx::Rect& r : rects) {
    auto [x0, y0, x1, y1] = pixels(r);
    if (x0 >= 0 && y0 >= 0 && x1 <= pw && y1 <= ph) continue;
    // Reaches outside the window: black there.
    SDL_Rect whole{std::clamp(x0 + ox, 0, surface->w), std::clamp(y0 + oy, 0, surface->h), 0, 0};
    whole.w = std::clamp(x1 + ox, 0, surface->w) - whole.x;
    whole.h = std::clamp(y1 + oy, 0, surface->h) - whole.y;
    if (whole.w <= 0 || whole.h <= 0) continue;
    sdl_.SDL_FillRect(surface, &whole, 0);
    sent.push_back(whole);
  }
  if (SDL_MUSTLOCK(surface)) sdl_.SDL_LockSurface(surface);
  for (const gfx::Rect& r : rects) {
    // Inside both the canvas and the surface.
    auto [x0, y0, x1, y1] = pixels(r);
    const int left = std::max(0, -ox), top = std::max(0, -oy);
    x0 = std::clamp(x0, left, std::max(pw, left));
    y0 = std::clamp(y0, top, std::max(ph, top));
    x1 = std::clamp(x1, left, std::max(pw, left));
    y1 = std::clamp(y1, top, std::max(ph, top));
    if (x1 <= x0 || y1 <= y0) continue;
    auto* dst = static_cast<unsigned char*>(surface->pixels) + std::ptrdiff_t(y0 + oy) * surface->pitch +
                std::ptrdiff_t(x0 + ox) * surface->format->BytesPerPixel;
    sdl_.SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_ARGB8888,
                           src + std::ptrdiff_t(y0) * srcStride + x0 * 4, srcStride, surface->format->format,
                           dst, surface->pitch);
    sent.push_back({x0 + ox, y0 + oy, x1 - x0, y1 - y0});
  }
  if (SDL_MUSTLOCK(surface)) sdl_.SDL_UnlockSurface(surface);
  if (!sent.empty()) sdl_.SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
}

}  // namespace ui
