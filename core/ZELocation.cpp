/*
 * Switches the location manager on for short windows and passes its reports to a weakly held
 * delegate. refresh() starts the updates and queues a timed stop(), and the manager answers
 * through the two callbacks in between. The shared controller at the end instead updates from its
 * creation on, and checks accuracy and age before it stores a position.
 */
#include "core/ZELocation.h"

#include <cmath>

#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"

TAVELO_REGISTER_CLASS(ZELocation);

namespace {
// Tags the queued end of the window, so that refresh() and stop() cancel only that call; the
// destructor cancels without a tag.
constexpr const char* kWindowEnd = "ZELocation.windowEnd";
}

ZELocation::~ZELocation() {
  base::RunLoop::main().cancelCalls(this);
  manager_.stopUpdatingLocation();
}

bool ZELocation::isLocationServiceEnabled() { return services::LocationManager::locationServicesEnabled(); }

// The object must already be owned by a shared_ptr, since the manager's delegate comes from
// locking the weak pointer to it.
void ZELocation::refresh(double desiredAccuracy) {
  // A delegate may let go of the fetcher from inside a report.
  auto keep = weak_from_this().lock();
  if (!isLocationServiceEnabled()) {
    // This also ends a window already running. Its queued stop() remains and later finds nothing
    // left to do.
    manager_.stopUpdatingLocation();
    if (auto d = delegate()) d->locationServiceDisabled();
    return;
  }
  // The manager is told of its delegate here: a fetcher made by name is not yet
  // held by anyone while it is being made.
  manager_.setDelegate(std::static_pointer_cast<ZELocation>(keep));
  manager_.setDesiredAccuracy(desiredAccuracy);
  manager_.startUpdatingLocation();
  auto& loop = base::RunLoop::main();
  // The earlier end must go first: after calls at 0 s and 3 s, it would cut the second window off
  // at 5 s instead of 8 s.
  loop.cancelCalls(this, kWindowEnd);
  loop.callLater(this, kWindowSeconds, base::weakly(this, &ZELocation::stop), kWindowEnd);
}

void ZELocation::stop() {
  base::RunLoop::main().cancelCalls(this, kWindowEnd);
  manager_.stopUpdatingLocation();
}

void ZELocation::perform(std::string_view operation, const base::Value& argument) {
  if (operation == "refresh") {
    refresh();
  } else if (operation == "refreshWithDelegate") {
    // An argument of another type keeps the previous delegate, and the refresh still runs.
    if (auto d = argument.objectAs<ZELocationDelegate>()) setDelegate(d);
    refresh();
  } else if (operation == "stop") {
    stop();
  }
}

void ZELocation::locationManagerDidUpdate(services::LocationManager& manager,
                                          const services::Location& location,
                                          const std::optional<services::Location>&) {
  if (&manager != &manager_) return;
  auto keep = weak_from_this().lock();
  if (auto d = delegate())
    d->didUpdate(*this, static_cast<float>(location.coordinate.latitude),
                 static_cast<float>(location.coordinate.longitude));
}

void ZELocation::locationManagerDidFail(services::LocationManager& manager, const base::Error& error) {
  if (&manager != &manager_) return;
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->didFail(*this, error);
}

namespace {
base::SharedSlot<ZACLController>& clSlot() {
  static base::Singleton<base::SharedSlot<ZACLController>> slot;
  return *slot;
}
}  // namespace

std::shared_ptr<ZACLController> ZACLController::sharedInstance() {
  return clSlot().get([] {
    auto instance = std::make_shared<ZACLController>();
    // Set before updating starts, so that the first report already has a receiver.
    instance->manager_.setDelegate(instance);
    instance->manager_.startUpdatingLocation();
    return instance;
  });
}

void ZACLController::purgeSharedInstance() { clSlot().take(); }

void ZACLController::locationManagerDidUpdate(services::LocationManager&, const services::Location& location,
                                              const std::optional<services::Location>&) {
  auto d = delegate_.lock();
  // The absolute difference also refuses stamps from the future: 4000 s ahead fails just as 4000 s
  // behind does, while exactly 3600 s passes. A refused position leaves myCurrentLoc_ as it was.
  bool fresh = location.horizontalAccuracy >= 0 &&
               std::abs(base::Clock::wallSeconds() - location.timestamp) <= kMaxAgeSeconds;
  if (!fresh) {
    if (d) d->gpsUpdate(std::nullopt);
    return;
  }
  myCurrentLoc_ = location;
  if (d) d->gpsUpdate(myCurrentLoc_);
}
