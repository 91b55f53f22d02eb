#include "platform/base/Lifetime.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Singleton.h"

namespace base {
namespace {

constexpr std::size_t kStages = static_cast<std::size_t>(Lifetime::Stage::Storage) + 1;

struct Hooks {
  std::mutex mutex;
  std::array<std::vector<std::function<void()>>, kStages> byStage;
  // The stage running now; hooks of it or an earlier stage registered from now on run at once.
  std::size_t running = 0;
  bool started = false;
  std::atomic<bool> shuttingDown{false};
};

Hooks& hooks() {
  static Singleton<Hooks> h;
  return *h;
}

void runHooks(Hooks& h) {
  for (std::size_t stage = 0; stage < kStages; ++stage) {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(h.mutex);
      h.running = stage;
      now.swap(h.byStage[stage]);
    }
    for (auto it = now.rbegin(); it != now.rend(); ++it) (*it)();
  }
}

// The initial thread's thread-local objects are destroyed when main() returns or
// exit() is called, before any object with static storage: the destructor of its
// guard is the earliest point at which the process is known to be ending.
struct ExitGuard {
  bool armed = false;
  ~ExitGuard() {
    if (armed) Lifetime::shutDown();
  }
};
thread_local ExitGuard tExitGuard;

// Static initialisation runs on the initial thread, which arms its guard here.
// exit() called from another thread still runs the hooks, through atexit.
[[maybe_unused]] const bool gArmed = [] {
  tExitGuard.armed = true;
  std::atexit([] { Lifetime::shutDown(); });
  return true;
}();

}  // namespace

void Lifetime::atExit(Stage stage, std::function<void()> hook) {
  if (!hook) return;
  auto& h = hooks();
  auto index = static_cast<std::size_t>(stage);
  {
    std::lock_guard lock(h.mutex);
    if (!h.started || index > h.running) {
      h.byStage[index].push_back(std::move(hook));
      return;
    }
  }
  hook();
}

void Lifetime::shutDown() {
  auto& h = hooks();
  {
    std::lock_guard lock(h.mutex);
    if (h.started) return;
    h.started = true;
  }
  h.shuttingDown = true;
  // On a thread of their own: the calling thread may be ending, its thread-local
  // objects (run loop handles, parser buffers) already gone.
  std::thread([&h] { runHooks(h); }).join();
}

bool Lifetime::isShuttingDown() { return hooks().shuttingDown; }

}  // namespace base
