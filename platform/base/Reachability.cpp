/*
 * Derives the connection status from the machine's network interfaces and posts a notification
 * when it changes. startNotifier records the present status, then waits for kernel reports through
 * listen, or polls with a timer if that fails; both lead to check, which compares against the
 * recorded status. An override shared by all instances, guarded by a mutex, takes the place of the
 * interfaces while it is set.
 */
#include "platform/base/Reachability.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"

namespace base {

namespace {

constexpr double kPollSeconds = 3.0;

std::mutex gMutex;
std::optional<Reachability::Status> gOverride;

// Judges by the start of the interface name: wwp0s20 counts as mobile, while wlp2s0 matches no
// prefix and so becomes Wi-Fi in systemStatus.
bool mobileName(const std::string& name) {
  for (const char* prefix : {"wwan", "ppp", "rmnet", "usb", "wwp"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  static Singleton<std::shared_ptr<Reachability>> shared(
      [] { return new std::shared_ptr(std::make_shared<Reachability>()); });
  return *shared;
}

Reachability::Status Reachability::systemStatus() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NotReachable;
  Status best = NotReachable;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
        !(a->ifa_flags & IFF_RUNNING))
      continue;
    int family = a->ifa_addr->sa_family;
    if (family == AF_INET6) {
      auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      // A link-local address can exist without any router, so alone it does not show a way off the
      // link.
      if (IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) continue;
    } else if (family != AF_INET) {
      continue;
    }
    Status s = mobileName(a->ifa_name) ? ReachableViaWWAN : ReachableViaWiFi;
    // Wi-Fi wins whatever the order: wwan0 then eth0 goes from WWAN to WiFi, and eth0 then wwan0
    // stays at WiFi.
    if (s == ReachableViaWiFi || best == NotReachable) best = s;
  }
  freeifaddrs(list);
  return best;
}

Reachability::Status Reachability::currentReachabilityStatus() const {
  {
    std::lock_guard lock(gMutex);
    if (gOverride) return *gOverride;
  }
  return systemStatus();
}

bool Reachability::startNotifier() {
  if (started_) return true;
  started_ = true;
  // The baseline for check, so starting posts nothing for the status already in force.
  last_ = currentReachabilityStatus();
  if (listen()) return true;
  std::weak_ptr<Reachability> weak = base::sharedFrom<Reachability>(this);
  timer_ = Timer::every(kPollSeconds, [weak] {
    if (auto self = weak.lock()) self->check();
  });
  return true;
}

bool Reachability::listen() {
  int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
  if (fd < 0) return false;
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    ::close(fd);
    return false;
  }
  // Set only once bind has worked; until then -1 tells stopNotifier there is no socket to close.
  // The loop is remembered because the watch must be removed where it was added.
  changes_ = fd;
  changesLoop_ = RunLoop::currentRef();
  std::weak_ptr<Reachability> weak = base::sharedFrom<Reachability>(this);
  changesWatch_ = RunLoop::current().watchFd(fd, RunLoop::kReadable, [weak](int ready, unsigned) {
    // The reports only say that something changed (a lost one, ENOBUFS, too):
    // drained, then the interfaces are read once.
    char buffer[8192];
    while (::recv(ready, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    if (auto self = weak.lock()) self->check();
  });
  return true;
}

void Reachability::stopNotifier() {
  started_ = false;
  timer_.cancel();
  if (changes_ < 0) return;
  // Unwatched before the close, so the loop does not keep watching a descriptor number that the
  // system may hand out again.
  if (auto loop = changesLoop_.lock()) loop->unwatchFd(changesWatch_);
  ::close(changes_);
  changes_ = -1;
}

void Reachability::check() {
  Status now = currentReachabilityStatus();
  if (now == last_) return;
  // Stored before posting, so an observer that leads back into check does not announce the same
  // status twice.
  last_ = now;
  NotificationCenter::defaultCenter().post(kChangedNotification, Value(shared_from_this()));
}

void Reachability::setStatusOverride(std::optional<Status> status) {
  {
    // Released before check runs, since currentReachabilityStatus locks the same non-recursive
    // mutex.
    std::lock_guard lock(gMutex);
    gOverride = status;
  }
  auto shared = reachabilityForInternetConnection();
  if (shared->started_) shared->check();
}

}  // namespace base
