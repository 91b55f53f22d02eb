/*
 * Shares one position source among all updating managers. Starting a manager attaches it to
 * LocationCenter, which runs the source while its list is not empty; fixes and failures come back
 * through deliver() and fail(), which pass them to each manager and so to its delegate. The list
 * holds bare pointers, kept valid because a manager detaches when destroyed. Sources answer on a
 * later turn of the run loop, and whatever arrives while nothing runs is dropped.
 */
#include "platform/services/LocationManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/services/GeoClueLocationSource.h"

namespace services {

namespace {

constexpr const char* kFixedPositionKey = "location_fixed_position";

// Accepts a number only when it fills the whole text between the blanks, so "12x" gives nothing.
std::optional<double> number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars takes a leading minus but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

// The finite test matters for parse(), since std::from_chars also reads "inf" and "nan".
bool Coordinate::isValid() const {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
         std::fabs(longitude) <= 180;
}

// Splits at the first comma: "31.2, +121.5" gives 31.2 and 121.5, while "1,2,3" fails because
// "2,3" is not one number.
std::optional<Coordinate> Coordinate::parse(std::string_view text) {
  auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto lat = number(text.substr(0, comma));
  auto lon = number(text.substr(comma + 1));
  if (!lat || !lon) return std::nullopt;
  Coordinate c{*lat, *lon};
  if (!c.isValid()) return std::nullopt;
  return c;
}

// --- LocationCenter ---

LocationCenter& LocationCenter::shared() {
  static base::Singleton<LocationCenter> center([] { return new LocationCenter; });
  return *center;
}

// The choice is made once and kept, so a service or preference that appears later is not noticed.
// Even a plain status question can trigger it, including the wait for the bus.
LocationSource& LocationCenter::source() {
  if (!source_) {
    if (auto geoclue = GeoClueLocationSource::makeWhenPresent()) {
      source_ = std::move(geoclue);
    } else if (auto fixed = Coordinate::parse(base::Preferences::standard().getString(kFixedPositionKey))) {
      source_ = std::make_unique<FixedLocationSource>(*fixed);
    } else {
      base::Log::info("location: no GeoClue2 and no fixed position; location services are off");
      source_ = std::make_unique<NoLocationSource>();
    }
  }
  return *source_;
}

// The old source is stopped and its last fix forgotten before the swap, so no manager hears a
// position from the former source as current. Clearing `running_` makes updateSource() start the
// new one if managers are waiting.
void LocationCenter::setSource(std::unique_ptr<LocationSource> source) {
  if (source_ && running_) source_->stop();
  running_ = false;
  last_.reset();
  source_ = std::move(source);
  updateSource();
}

void LocationCenter::setFixedPosition(const Coordinate& coordinate) {
  setSource(std::make_unique<FixedLocationSource>(coordinate));
}

// Smaller is finer, so managers asking for 100 and -1 give -1. The start value caps the result: a
// lone request for 5000 gives 3000.
double LocationCenter::finestAccuracy() const {
  double finest = LocationManager::kAccuracyThreeKilometers;
  for (auto* m : updating_) finest = std::min(finest, m->desiredAccuracy());
  return finest;
}

// Brings the source in line with the list, and must follow each change to the list or to an
// updating manager's accuracy.
void LocationCenter::updateSource() {
  bool wanted = !updating_.empty();
  if (wanted && !running_) {
    // The flag is set before start(), because deliver() and fail() ignore whatever comes while it
    // is false.
    running_ = true;
    source().start(finestAccuracy());
  } else if (!wanted && running_) {
    running_ = false;
    last_.reset();
    source().stop();
  } else if (wanted) {
    source().setDesiredAccuracy(finestAccuracy());
  }
}

void LocationCenter::attach(LocationManager* manager) {
  if (std::find(updating_.begin(), updating_.end(), manager) != updating_.end()) return;
  updating_.push_back(manager);
  // Read before updateSource() changes it: only a manager joining a source already running needs
  // the stored fix; the first one waits for the source's own answer.
  bool wasRunning = running_;
  updateSource();
  // A manager that joins a running source hears its last fix at once, as the phone does.
  if (wasRunning && last_) {
    // The manager may be destroyed or stopped before the delayed call. The weak pointer is tested
    // before `manager` is used, and the list then shows whether it still wants fixes.
    std::weak_ptr<bool> alive = manager->alive_;
    Location fix = *last_;
    base::RunLoop::main().callLater(this, 0, [this, manager, alive, fix] {
      if (alive.lock() && std::find(updating_.begin(), updating_.end(), manager) != updating_.end())
        manager->report(fix);
    });
  }
}

void LocationCenter::detach(LocationManager* manager) {
  auto it = std::find(updating_.begin(), updating_.end(), manager);
  if (it == updating_.end()) return;
  updating_.erase(it);
  updateSource();
}

void LocationCenter::deliver(const Location& location) {
  if (!running_) return;
  last_ = location;
  // A delegate may stop or end its manager, or others: each is looked up again.
  auto managers = updating_;
  for (auto* m : managers)
    if (std::find(updating_.begin(), updating_.end(), m) != updating_.end()) m->report(location);
}

void LocationCenter::fail(const base::Error& error) {
  if (!running_) return;
  auto managers = updating_;
  for (auto* m : managers)
    if (std::find(updating_.begin(), updating_.end(), m) != updating_.end()) m->reportFailure(error);
}

// --- LocationManager ---

LocationManager::~LocationManager() { stopUpdatingLocation(); }

bool LocationManager::locationServicesEnabled() {
  return LocationCenter::shared().source().servicesEnabled();
}

AuthorizationStatus LocationManager::authorizationStatus() {
  return LocationCenter::shared().source().authorizationStatus();
}

void LocationManager::setDesiredAccuracy(double metres) {
  desiredAccuracy_ = metres;
  // An idle manager only stores the value; it counts once the manager is attached.
  if (updating_) LocationCenter::shared().updateSource();
}

void LocationManager::startUpdatingLocation() {
  updating_ = true;
  LocationCenter::shared().attach(this);
}

void LocationManager::stopUpdatingLocation() {
  if (!updating_) return;
  updating_ = false;
  LocationCenter::shared().detach(this);
}

void LocationManager::report(const Location& location) {
  // The old position is saved before it is overwritten, so the delegate can compare both. The
  // locked pointer keeps the delegate alive during the call.
  std::optional<Location> previous = location_;
  location_ = location;
  if (auto delegate = delegate_.lock()) delegate->locationManagerDidUpdate(*this, location, previous);
}

void LocationManager::reportFailure(const base::Error& error) {
  if (auto delegate = delegate_.lock()) delegate->locationManagerDidFail(*this, error);
}

// --- Fixed and no source ---

void FixedLocationSource::start(double) {
  run_ = std::make_shared<bool>(true);
  std::weak_ptr<bool> run = run_;
  base::RunLoop::main().post([run, c = coordinate_] {
    if (!run.lock()) return;
    // Claims an accuracy of 10 metres and an altitude of 0, stamped with the time of delivery.
    LocationCenter::shared().deliver(Location{c, 10, 0, base::Clock::wallSeconds()});
  });
}

void FixedLocationSource::stop() { run_.reset(); }

void NoLocationSource::start(double) {
  // Posted rather than called directly, so the refusal never arrives inside start(). If updates
  // have stopped by then, fail() ignores it.
  base::RunLoop::main().post([] {
    LocationCenter::shared().fail(base::Error{
        LocationManager::kErrorDomain, LocationManager::kDenied, "location services are off", {}});
  });
}

}  // namespace services
