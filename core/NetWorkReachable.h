#pragma once

// A reachability monitor for a host, an address or the default route, over the
// platform's internet monitor. While its notifier runs it announces every change
// as "kNetworkReachabilityChangedNotification" with itself as the object.

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Object.h"
#include "platform/base/ScopedObservation.h"

class NetWorkReachable : public base::Object {
 public:
  static constexpr const char* kChangedNotification = "kNetworkReachabilityChangedNotification";
  enum Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

  // Nothing for an empty or malformed host name.
  static std::shared_ptr<NetWorkReachable> reachableWithHostName(std::string_view hostName);
  // A numeric IPv4 or IPv6 address; nothing for anything else.
  static std::shared_ptr<NetWorkReachable> reachableWithAddress(std::string_view address);
  // The default route (0.0.0.0).
  static std::shared_ptr<NetWorkReachable> reachableDefault();

  ~NetWorkReachable() override;

  bool startNotifier();
  void stopNotifier();
  // The platform never has to bring a connection up before traffic can flow.
  bool connectionRequired() const { return false; }
  // 1 over Wi-Fi or a local network, 2 over a mobile data network, 0 unreachable.
  Status currentReachableStatus() const;

  const std::string& target() const { return target_; }

  explicit NetWorkReachable(std::string target) : target_(std::move(target)) {}

 private:
  std::string target_;
  bool started_ = false;
  base::ScopedObservation monitorObservation_;
};
