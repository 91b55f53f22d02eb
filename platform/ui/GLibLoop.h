#pragma once

// Runs the thread's GLib main context inside its base::RunLoop, so that libraries
// built on GLib (the web engine) live on our main loop without a second loop.
// The GLib descriptors are watched by the run loop and GLib's own time-outs by a
// timerfd; both are real time whatever clock the application installed. Nothing
// wakes up unless GLib has work, so an idle client stays idle.

#include <glib.h>

#include <chrono>
#include <vector>

#include "platform/base/RunLoop.h"

namespace ui {

class GLibLoop {
 public:
  // The main thread's loop over GLib's default context, started on first use.
  static GLibLoop& main();

  GMainContext* context() const { return context_; }
  // Runs GLib's ready sources on the next turn of the run loop.
  void schedule();
  // Runs GLib alone (the run loop does not turn) until `done` holds or `timeout`
  // of real time passed: for the few calls whose answer the caller waits for.
  // Answers whether `done` held.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

 private:
  GLibLoop();
  void iterate();
  void watch(const std::vector<GPollFD>& fds, int timeoutMs);

  struct Watched {
    int fd;
    unsigned short events;
    base::RunLoop::WatchId id;
  };

  GMainContext* context_;
  base::RunLoop& loop_;
  int timerFd_ = -1;
  base::RunLoop::WatchId timerWatch_ = 0;
  std::vector<Watched> watched_;
  std::vector<GPollFD> fds_;
  bool scheduled_ = false;
  int depth_ = 0;
};

}  // namespace ui
