#pragma once

// Positions from GeoClue2, the desktop's location service, over the system D-Bus
// (libgeoclue-2). GeoClue asks the user through its agent; a refusal makes the
// authorization Denied and every later start fails with kDenied.
// Callbacks arrive through GLib's main context on the main run loop (ui::GLibLoop).

#include <memory>

#include "platform/services/LocationManager.h"

namespace services {

class GeoClueLocationSource : public LocationSource {
 public:
  // A source when the library was built in and the system bus has GeoClue2 (running
  // or activatable); nothing otherwise.
  static std::unique_ptr<LocationSource> makeWhenPresent();
  // The application's name as GeoClue and its agent know it.
  static constexpr const char* kDesktopId = "tavelo";

  ~GeoClueLocationSource() override;
  bool servicesEnabled() const override { return true; }
  AuthorizationStatus authorizationStatus() const override { return status_; }
  void start(double desiredAccuracy) override;
  void stop() override;

  struct Session;

 private:
  GeoClueLocationSource() = default;
  AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
  Session* session_ = nullptr;
};

}  // namespace services
