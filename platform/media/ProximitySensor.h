#pragma once

// The phone's proximity sensor: whether the device is close to the user's face.
// It reports only while monitoring is on; each change is posted on the default
// notification centre under kStateDidChangeNotification. The desktop has no
// sensor, so the state changes only when the platform reports one (tests do).

#include <atomic>

namespace media {

class ProximitySensor {
 public:
  static constexpr const char* kStateDidChangeNotification = "UIDeviceProximityStateDidChangeNotification";

  static ProximitySensor& shared();

  // Turning monitoring off also ends a close state (reported as a change).
  void setMonitoringEnabled(bool enabled);
  bool isMonitoringEnabled() const { return monitoring_.load(); }
  // Close to the face; always false while monitoring is off.
  bool state() const { return close_.load(); }

  // The sensor's reading; ignored while monitoring is off.
  void sensorChanged(bool close);

 private:
  void post();

  std::atomic<bool> monitoring_{false};
  std::atomic<bool> close_{false};
};

}  // namespace media
