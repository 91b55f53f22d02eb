#include "platform/ui/GLibLoop.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/base/Log.h"
#include "platform/base/Singleton.h"

namespace ui {
namespace {

// Dispatches done in one go before the run loop gets its turn back.
constexpr int kDispatchBudget = 16;

unsigned toRunLoopEvents(unsigned short glibEvents) {
  unsigned events = 0;
  if (glibEvents & (G_IO_IN | G_IO_PRI)) events |= base::RunLoop::kReadable;
  if (glibEvents & G_IO_OUT) events |= base::RunLoop::kWritable;
  // Errors and hang-ups are always reported by poll; read interest makes the run
  // loop wake for them too.
  if (!events) events = base::RunLoop::kReadable;
  return events;
}

}  // namespace

// Never destroyed, like GLib's own default context.
TAVELO_SHARED_INSTANCE(GLibLoop, main)

GLibLoop::GLibLoop() : context_(g_main_context_default()), loop_(base::RunLoop::main()) {
  if (!g_main_context_acquire(context_))
    base::Log::error("GLibLoop: GLib's main context belongs to another thread");
  timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  if (timerFd_ < 0) {
    base::Log::error("GLibLoop: timerfd_create failed");
  } else {
    timerWatch_ = loop_.watchFd(timerFd_, base::RunLoop::kReadable, [this](int fd, unsigned) {
      std::uint64_t expirations;
      while (::read(fd, &expirations, sizeof expirations) > 0) {
      }
      schedule();
    });
  }
  schedule();
}

void GLibLoop::schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  loop_.post([this] {
    scheduled_ = false;
    iterate();
  });
}

void GLibLoop::iterate() {
  if (depth_ > 0) return;  // a caller is running GLib alone; it picks the work up
  for (int i = 0; i < kDispatchBudget; ++i) {
    gint priority = 0;
    g_main_context_prepare(context_, &priority);
    gint timeoutMs = -1;
    int n = g_main_context_query(context_, priority, &timeoutMs, fds_.data(), static_cast<gint>(fds_.size()));
    if (n > static_cast<int>(fds_.size())) {
      fds_.resize(n);
      n = g_main_context_query(context_, priority, &timeoutMs, fds_.data(), n);
    }
    std::vector<GPollFD> polled(fds_.begin(), fds_.begin() + n);
    // The descriptors' state now; the run loop only told us that one of them woke.
    std::vector<pollfd> p(n);
    for (int k = 0; k < n; ++k) p[k] = pollfd{polled[k].fd, static_cast<short>(polled[k].events), 0};
    if (n > 0) ::poll(p.data(), n, 0);
    for (int k = 0; k < n; ++k) polled[k].revents = static_cast<gushort>(p[k].revents);
    if (g_main_context_check(context_, priority, polled.data(), n)) {
      g_main_context_dispatch(context_);
      continue;
    }
    watch(polled, timeoutMs);
    return;
  }
  schedule();  // more is ready: let the run loop's own work through first
}

void GLibLoop::watch(const std::vector<GPollFD>& fds, int timeoutMs) {
  // Drop watches GLib no longer asks for, add the new ones.
  std::erase_if(watched_, [&](const Watched& w) {
    bool wanted = std::any_of(fds.begin(), fds.end(),
                              [&](const GPollFD& f) { return f.fd == w.fd && f.events == w.events; });
    if (!wanted) loop_.unwatchFd(w.id);
    return !wanted;
  });
  for (const auto& f : fds) {
    bool known = std::any_of(watched_.begin(), watched_.end(),
                             [&](const Watched& w) { return w.fd == f.fd && w.events == f.events; });
    if (known) continue;
    auto id = loop_.watchFd(f.fd, toRunLoopEvents(f.events), [this](int, unsigned) { schedule(); });
    watched_.push_back({f.fd, f.events, id});
  }
  if (timeoutMs == 0) {
    schedule();
    return;
  }
  if (timerFd_ < 0) return;
  itimerspec due{};
  if (timeoutMs > 0) {
    due.it_value.tv_sec = timeoutMs / 1000;
    due.it_value.tv_nsec = static_cast<long>(timeoutMs % 1000) * 1000000;
  }
  ::timerfd_settime(timerFd_, 0, &due, nullptr);  // all zero disarms
}

bool GLibLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  bool expired = false;
  guint timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(timeout.count()),
      +[](gpointer data) -> gboolean {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
      },
      &expired, nullptr);
  ++depth_;
  while (!done() && !expired) g_main_context_iteration(context_, TRUE);
  --depth_;
  if (!expired) g_source_remove(timer);
  schedule();  // the descriptors may have changed meanwhile
  return done();
}

}  // namespace ui
