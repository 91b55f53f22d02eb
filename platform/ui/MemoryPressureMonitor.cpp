/*
 * Registers the trigger, then leaves a thread asleep in poll() on two descriptors: the pressure
 * file and an eventfd that stop() writes to. The thread closes the pressure file itself, and
 * stop() closes the eventfd only after the join, so neither goes away while poll() is using it.
 */
#include "platform/ui/MemoryPressureMonitor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"

namespace ui {

bool MemoryPressureMonitor::start(const std::string& path) {
  if (isWatching()) return true;
  int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // The length includes the terminating zero byte.
  if (::write(fd, kTrigger, std::strlen(kTrigger) + 1) < 0) {
    base::Log::info(std::string("MemoryPressureMonitor: no trigger on ") + path + ": " +
                    std::strerror(errno));
    ::close(fd);
    return false;
  }
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stopFd_ < 0) {
    ::close(fd);
    return false;
  }
  // The thread gets its own copy of the eventfd number and so never reads stopFd_, which stop()
  // changes.
  thread_ = std::thread([this, fd, stopFd = stopFd_] { wait(fd, stopFd); });
  return true;
}

void MemoryPressureMonitor::stop() {
  if (!thread_.joinable()) return;
  std::uint64_t one = 1;
  (void)!::write(stopFd_, &one, sizeof one);
  thread_.join();
  ::close(stopFd_);
  stopFd_ = -1;
}

void MemoryPressureMonitor::wait(int fd, int stopFd) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLPRI, 0}, {stopFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Tested first, so a stop wins over a notice that arrives with it.
    if (fds[1].revents) break;
    // The trigger's file went away (it does not, short of the kernel failing it).
    if (fds[0].revents & (POLLERR | POLLNVAL)) break;
    if (fds[0].revents & POLLPRI) {
      ++notices_;
      base::RunLoop::main().post([] { Application::shared().receiveMemoryWarning(); });
    }
  }
  ::close(fd);
}

}  // namespace ui
