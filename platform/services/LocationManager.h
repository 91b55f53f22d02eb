#pragma once

// Positions of the device, as the phone's location manager gives them.
//
// Any number of LocationManager objects ask for positions; while one or more of them
// is updating, the process's one LocationSource runs and every fix reaches each
// updating manager's delegate on the main thread. The source is chosen once, on first
// use (LocationCenter::shared()):
//   1. a fixed position given for this run (the driver's --position LAT,LON);
//   2. GeoClue2 over D-Bus (libgeoclue-2), when the system bus has it;
//   3. a fixed position from the preference "location_fixed_position" ("LAT,LON");
//   4. none: location services are off, and every question is answered as the phone
//      answers an application that was denied access.
// Tests install a source of their own that delivers the fixes they script.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/Error.h"
#include "platform/services/Authorization.h"

namespace services {

struct Coordinate {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const Coordinate&) const = default;
  // Latitude -90..90 and longitude -180..180, both finite.
  bool isValid() const;
  // "LAT,LON" in decimal degrees (blanks allowed around each); nothing when either
  // is not a number or out of range.
  static std::optional<Coordinate> parse(std::string_view text);
};

struct Location {
  Coordinate coordinate;
  double horizontalAccuracy = 0;  // metres; negative when the position is not valid
  double altitude = 0;            // metres
  double timestamp = 0;           // wall-clock seconds since 1970
};

class LocationManager;

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  // A new position; `previous` is the one this manager reported before, if any.
  virtual void locationManagerDidUpdate(LocationManager& /*manager*/, const Location& /*location*/,
                                        const std::optional<Location>& /*previous*/) {}
  // The source could not find a position or was refused (kDenied); updates go on.
  virtual void locationManagerDidFail(LocationManager& /*manager*/, const base::Error& /*error*/) {}
};

// What the process's position comes from.
class LocationSource {
 public:
  virtual ~LocationSource() = default;
  // Whether location services are switched on at all.
  virtual bool servicesEnabled() const = 0;
  virtual AuthorizationStatus authorizationStatus() const = 0;
  // Start and stop finding positions; fixes and failures go to LocationCenter on
  // the main thread, never from inside start().
  virtual void start(double desiredAccuracy) = 0;
  virtual void stop() = 0;
  // Another manager wants finer positions while running.
  virtual void setDesiredAccuracy(double /*metres*/) {}
};

class LocationCenter {
 public:
  static LocationCenter& shared();

  // The source in use, chosen on first use as described above.
  LocationSource& source();
  // Replaces the source (tests; start-up after --position). Managers that are
  // updating move to the new source.
  void setSource(std::unique_ptr<LocationSource> source);
  // A fixed position for this run, ahead of any other source (the driver's --position).
  void setFixedPosition(const Coordinate& coordinate);

  // From the source, on the main thread.
  void deliver(const Location& location);
  void fail(const base::Error& error);

  // The last fix of the running source.
  const std::optional<Location>& lastLocation() const { return last_; }

 private:
  friend class LocationManager;
  LocationCenter() = default;
  void attach(LocationManager* manager);
  void detach(LocationManager* manager);
  void updateSource();
  double finestAccuracy() const;

  std::unique_ptr<LocationSource> source_;
  std::vector<LocationManager*> updating_;
  std::optional<Location> last_;
  bool running_ = false;
};

class LocationManager {
 public:
  static constexpr const char* kErrorDomain = "LocationErrorDomain";
  enum ErrorCode { kLocationUnknown = 0, kDenied = 1 };
  // Desired accuracies, in metres; the best the source can do is the smallest.
  static constexpr double kAccuracyBest = -1;
  static constexpr double kAccuracyNearestTenMeters = 10;
  static constexpr double kAccuracyHundredMeters = 100;
  static constexpr double kAccuracyKilometer = 1000;
  static constexpr double kAccuracyThreeKilometers = 3000;

  LocationManager() = default;
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  static bool locationServicesEnabled();
  static AuthorizationStatus authorizationStatus();

  // Held weakly: an owner that is gone hears nothing.
  void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDesiredAccuracy(double metres);

  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdating() const { return updating_; }
  // The last position reported to this manager.
  const std::optional<Location>& location() const { return location_; }

 private:
  friend class LocationCenter;
  void report(const Location& location);
  void reportFailure(const base::Error& error);

  std::weak_ptr<LocationManagerDelegate> delegate_;
  double desiredAccuracy_ = kAccuracyBest;
  bool updating_ = false;
  std::optional<Location> location_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A source that always answers the same position, once each time it starts.
class FixedLocationSource : public LocationSource {
 public:
  explicit FixedLocationSource(Coordinate coordinate) : coordinate_(coordinate) {}
  bool servicesEnabled() const override { return true; }
  AuthorizationStatus authorizationStatus() const override { return AuthorizationStatus::Authorized; }
  void start(double desiredAccuracy) override;
  void stop() override;

 private:
  Coordinate coordinate_;
  std::shared_ptr<bool> run_;
};

// No source: services off, access denied.
class NoLocationSource : public LocationSource {
 public:
  bool servicesEnabled() const override { return false; }
  AuthorizationStatus authorizationStatus() const override { return AuthorizationStatus::Denied; }
  void start(double) override;
  void stop() override {}
};

}  // namespace services
