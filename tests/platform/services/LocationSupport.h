#pragma once

// Test support (tests of platform/services and above): a location source whose fixes, failures and refusals a
// test scripts, installed as the process's source for the test's lifetime (back to no source at the end).
//
//   testing_support::ScriptedLocation location;
//   manager.startUpdatingLocation();
//   location->fix(39.9087654321, 116.397);  // reaches every updating manager
//   location->refuse();                      // access denied from now on

#include <memory>

#include "platform/base/Clock.h"
#include "platform/services/LocationManager.h"

namespace testing_support {

class ScriptedLocationSource : public services::LocationSource {
 public:
  bool enabled = true;
  services::AuthorizationStatus status = services::AuthorizationStatus::Authorized;
  bool running = false;
  int starts = 0, stops = 0;
  double accuracy = 0;

  bool servicesEnabled() const override { return enabled; }
  services::AuthorizationStatus authorizationStatus() const override { return status; }
  void start(double desired) override {
    running = true;
    accuracy = desired;
    ++starts;
  }
  void stop() override {
    running = false;
    ++stops;
  }
  void setDesiredAccuracy(double desired) override { accuracy = desired; }

  // A fix now, when running (the main thread is the test's).
  void fix(double latitude, double longitude, double horizontalAccuracy = 10) {
    if (running)
      services::LocationCenter::shared().deliver(
          {{latitude, longitude}, horizontalAccuracy, 0, base::Clock::wallSeconds()});
  }
  void fail(int code = services::LocationManager::kLocationUnknown) {
    if (running)
      services::LocationCenter::shared().fail(
          base::Error{services::LocationManager::kErrorDomain, code, "scripted failure", {}});
  }
  // The user says no: denied from now on, and a running search fails with kDenied.
  void refuse() {
    status = services::AuthorizationStatus::Denied;
    fail(services::LocationManager::kDenied);
  }
};

// Installs a scripted source for the scope; the source is owned by the location center.
class ScriptedLocation {
 public:
  ScriptedLocation() {
    auto source = std::make_unique<ScriptedLocationSource>();
    source_ = source.get();
    services::LocationCenter::shared().setSource(std::move(source));
  }
  ~ScriptedLocation() {
    services::LocationCenter::shared().setSource(std::make_unique<services::NoLocationSource>());
  }
  ScriptedLocation(const ScriptedLocation&) = delete;
  ScriptedLocation& operator=(const ScriptedLocation&) = delete;
  ScriptedLocationSource* operator->() const { return source_; }
  ScriptedLocationSource& operator*() const { return *source_; }

 private:
  ScriptedLocationSource* source_;
};

}  // namespace testing_support
