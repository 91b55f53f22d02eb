#pragma once

// The client's short-lived position fetcher, the only way it asks the platform for
// a position. refresh() switches the location manager on for a window of five
// seconds (a second refresh() inside the window moves its end to five seconds after
// the later call), every position of the window reaches the delegate as two
// single-precision numbers, and the manager is switched off again. It shows
// nothing and keeps no position of its own: an owner that wants one fix acts on the
// first report.
//
// Start-up and the login statistics reach it by name ("ZELocation"), which answers
// "refresh", "refreshWithDelegate" (an object that is a ZELocationDelegate) and
// "stop".
//
// ZACLController is the older shared controller with updates that never end; no
// screen makes it.
//
// Main thread only.

#include <memory>
#include <optional>

#include "core/ZENamedService.h"
#include "platform/base/Error.h"
#include "platform/services/LocationManager.h"

class ZELocation;

class ZELocationDelegate {
 public:
  virtual ~ZELocationDelegate() = default;
  // Every position of the window, narrowed to single precision.
  virtual void didUpdate(ZELocation& /*location*/, float /*lat*/, float /*lng*/) {}
  // The platform refused or found nothing; the window goes on.
  virtual void didFail(ZELocation& /*location*/, const base::Error& /*error*/) {}
  // Location services are off: refresh() started nothing.
  virtual void locationServiceDisabled() {}
};

class ZELocation : public ZENamedService, public services::LocationManagerDelegate {
 public:
  static constexpr double kWindowSeconds = 5.0;

  ZELocation() = default;
  ~ZELocation() override;

  // One window at `desiredAccuracy` metres (LocationManager::kAccuracyBest for the best).
  void refresh(double desiredAccuracy = services::LocationManager::kAccuracyBest);
  // Ends the window now; harmless when none runs.
  void stop();
  bool isFetching() const { return manager_.isUpdating(); }
  static bool isLocationServiceEnabled();

  // Held weakly: an owner that is gone hears nothing.
  void setDelegate(std::weak_ptr<ZELocationDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ZELocationDelegate> delegate() const { return delegate_.lock(); }

  void perform(std::string_view operation, const base::Value& argument) override;

  void locationManagerDidUpdate(services::LocationManager& manager, const services::Location& location,
                                const std::optional<services::Location>& previous) override;
  void locationManagerDidFail(services::LocationManager& manager, const base::Error& error) override;

 private:
  services::LocationManager manager_;
  std::weak_ptr<ZELocationDelegate> delegate_;
};

class ZACLController;

class ZACLControllerDelegate {
 public:
  virtual ~ZACLControllerDelegate() = default;
  // The accepted position, or nothing for one too old or without accuracy.
  virtual void gpsUpdate(const std::optional<services::Location>& /*location*/) {}
};

class ZACLController : public services::LocationManagerDelegate,
                       public std::enable_shared_from_this<ZACLController> {
 public:
  // Positions older (or newer) than this are not accepted.
  static constexpr double kMaxAgeSeconds = 3600;

  // Made on first use, updating from then on; kept until purgeSharedInstance().
  static std::shared_ptr<ZACLController> sharedInstance();
  static void purgeSharedInstance();

  void setDelegate(std::weak_ptr<ZACLControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // The last accepted position; 0, 0 at first.
  const services::Location& myCurrentLoc() const { return myCurrentLoc_; }

  void locationManagerDidUpdate(services::LocationManager& manager, const services::Location& location,
                                const std::optional<services::Location>& previous) override;

 private:
  services::LocationManager manager_;
  std::weak_ptr<ZACLControllerDelegate> delegate_;
  services::Location myCurrentLoc_;
};
