/*
 * Relays the platform monitor's changes as this class's own notification, with the object itself
 * as the payload. Two of the factories check the target's spelling and return null if it is
 * malformed. The target is only stored: status and changes come from the platform's internet
 * connection monitor.
 */
#include "core/NetWorkReachable.h"

#include <arpa/inet.h>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Reachability.h"

namespace {

// Accepts 1 to 253 ASCII letters, digits, hyphens and dots, not starting with a dot or hyphen:
// "my-host.local" passes, "-host" and "my_host" do not.
bool isHostName(std::string_view name) {
  if (name.empty() || name.size() > 253) return false;
  for (char c : name) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!ok) return false;
  }
  return name.front() != '.' && name.front() != '-';
}

}  // namespace

NetWorkReachable::~NetWorkReachable() = default;

std::shared_ptr<NetWorkReachable> NetWorkReachable::reachableWithHostName(std::string_view hostName) {
  if (!isHostName(hostName)) return nullptr;
  return std::make_shared<NetWorkReachable>(std::string(hostName));
}

std::shared_ptr<NetWorkReachable> NetWorkReachable::reachableWithAddress(std::string_view address) {
  // inet_pton needs a terminated string, which a string_view does not promise.
  std::string text(address);
  unsigned char buf[16];
  if (inet_pton(AF_INET, text.c_str(), buf) != 1 && inet_pton(AF_INET6, text.c_str(), buf) != 1)
    return nullptr;
  return std::make_shared<NetWorkReachable>(std::move(text));
}

std::shared_ptr<NetWorkReachable> NetWorkReachable::reachableDefault() {
  return std::make_shared<NetWorkReachable>("0.0.0.0");
}

bool NetWorkReachable::startNotifier() {
  // A second call succeeds without observing twice. The flag is set only after the monitor has
  // started, so a failed start can be tried again.
  if (started_) return true;
  auto monitor = base::Reachability::reachabilityForInternetConnection();
  if (!monitor->startNotifier()) return false;
  started_ = true;
  // The object owns the observation, so a strong reference in the callback would keep the object
  // alive through itself. It must be held by a shared_ptr, or the weak reference is empty and
  // nothing is posted.
  std::weak_ptr<base::Object> weak = weak_from_this();
  monitorObservation_ = base::NotificationCenter::defaultCenter().observe(
      base::Reachability::kChangedNotification,
      [weak](const base::Notification&) {
        if (auto self = weak.lock()) {
          base::NotificationCenter::defaultCenter().post(kChangedNotification, base::Value(self));
        }
      },
      base::Value(std::static_pointer_cast<base::Object>(monitor)));
  return true;
}

void NetWorkReachable::stopNotifier() {
  // The platform monitor is shared with the rest of the client and keeps running.
  started_ = false;
  monitorObservation_.reset();
}

NetWorkReachable::Status NetWorkReachable::currentReachableStatus() const {
  switch (base::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus()) {
    case base::Reachability::ReachableViaWiFi:
      return ReachableViaWiFi;
    case base::Reachability::ReachableViaWWAN:
      return ReachableViaWWAN;
    default:
      return NotReachable;
  }
}
