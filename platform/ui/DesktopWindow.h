#pragma once

// The phone's screen in a window on a Linux desktop (SDL). It shows the
// application's key window at `scale` pixels per point, turns the mouse into a
// finger and the keyboard's typing into the first responder's text; Escape and
// the mouse's back button do what the top screen's back or cancel does
// (View::backOrCancel). Closing it ends the application through its terminate path. Minimising or hiding it
// sends the application to the background; restoring or showing it brings it
// back to the foreground, active.
//
// One loop: the main run loop watches the display's connection beside its own
// descriptors and timers, so the process sleeps until an event, a timer or
// posted work is due, and an idle client uses no CPU. A frame is drawn when a
// view changed or animates (at most 60 a second), and only the part that changed
// is drawn and sent to the display (see Compositor); work that changes no view
// draws nothing.

#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/PointerInput.h"

struct SDL_Window;
struct SDL_Keysym;
union SDL_Event;

namespace gfx {
class Canvas;
}

namespace ui {

class Window;
struct SdlLibrary;

class DesktopWindow {
 public:
  struct Options {
    double scale = 2;
    std::string title = "桔瓦网";
  };
  static constexpr double kFrameInterval = 1.0 / 60;

  static constexpr const char* kErrorDomain = "ui.desktop";

  // What the window did since it opened, for the benchmarks.
  struct Stats {
    long turns = 0;         // run-loop turns
    long composed = 0;      // frames that looked at the view tree
    long presented = 0;     // frames that sent pixels to the display
    long backRequests = 0;  // Escape and the mouse's back button
    long backTaken = 0;     // those a screen took
  };

  // Opens the window, the size of the main screen at the scale; an error when no
  // display can be reached.
  static base::Result<std::unique_ptr<DesktopWindow>> open(const Options& options);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Runs the main run loop and the window's events until the window is closed or
  // stop() is called.
  void run();
  // Thread-safe: run() returns after its present turn.
  void stop();
  // Handles the events waiting in the window's queue; answers whether there were any.
  bool pumpEvents();
  // Draws what changed in the key window and sends it to the display.
  void drawFrame();
  // Whether drawFrame() has anything to do: never while the window is hidden or
  // minimised.
  bool frameWanted() const;
  const Stats& stats() const { return stats_; }

  const Compositor* compositor() const { return compositor_.get(); }
  gfx::Size pixelSize() const { return pixelSize_; }

 private:
  DesktopWindow(const SdlLibrary& sdl, SDL_Window* window, const Options& options);
  void handle(const SDL_Event& event);
  void typeEditKey(const SDL_Keysym& key);
  void goBack(Window& key);
  void present(const std::vector<gfx::Rect>& rects, gfx::Point origin);

  const SdlLibrary& sdl_;
  SDL_Window* window_;
  double scale_;
  gfx::Size pixelSize_;
  std::unique_ptr<gfx::Canvas> canvas_;
  gfx::Rect shownFrame_;  // where the key window stood at the last frame
  std::unique_ptr<Compositor> compositor_;
  std::weak_ptr<Window> shown_;
  PointerInput pointer_;
  int connectionFd_ = -1;
  // X11: the events the display library has read and holds (XEventsQueued, without
  // reading more); null elsewhere.
  int (*heldEvents_)(void* display, int mode) = nullptr;
  void* display_ = nullptr;
  // Whether events may wait where the connection's readiness does not show them.
  bool mayHoldEvents() const;
  bool running_ = false;
  bool presentAll_ = true;
  bool hidden_ = false;  // minimised or off the screen
  double nextFrame_ = 0;
  Stats stats_;
};

}  // namespace ui
