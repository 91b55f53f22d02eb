/*
 * Feeds positions from GeoClue2's asynchronous client to LocationCenter. Each start() makes one
 * Session and passes it to the library as callback data; ready() takes the answer, settles the
 * authorization and subscribes to changes, and moved() hands fixes on. A stop before the answer
 * only detaches the session, which ready() then frees. Built without TAVELO_HAVE_GEOCLUE, the
 * factory yields nothing and the methods do nothing.
 */
#include "platform/services/GeoClueLocationSource.h"

#ifdef TAVELO_HAVE_GEOCLUE

#include <geoclue.h>
#include <gio/gio.h>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"
#include "platform/services/DBusNames.h"
#include "platform/ui/GLibLoop.h"

namespace services {

namespace {

// Opened only where a GeoClue2 service is on the bus, so other starts load none of it.
// clang-format off
#define GEOCLUE_FUNCTIONS(X) \
  X(gclue_simple_new) \
  X(gclue_simple_new_finish) \
  X(gclue_simple_get_location) \
  X(gclue_location_get_latitude) \
  X(gclue_location_get_longitude) \
  X(gclue_location_get_accuracy) \
  X(gclue_location_get_altitude) \
  X(gclue_location_get_timestamp)
// clang-format on
struct GeoClueLibrary {
  // One list makes both these fields and their binding below, so a function added to it is
  // declared and looked up together.
  GEOCLUE_FUNCTIONS(TAVELO_LIBRARY_FUNCTION)
};

base::Result<const GeoClueLibrary*> geoclue() {
  return base::SharedLibrary::functions<GeoClueLibrary>(
      "libgeoclue-2.so.0", [](const base::SharedLibrary& library, GeoClueLibrary& table) {
        return true GEOCLUE_FUNCTIONS(TAVELO_LIBRARY_BIND);
      });
}

// Present only once makeWhenPresent() has opened it.
const GeoClueLibrary& lib() { return **geoclue(); }

// Picks the coarsest level that still meets the request, each bound included: 100 gives STREET,
// 3000 gives CITY, and kAccuracyBest, being -1, falls under the first bound and gives EXACT.
GClueAccuracyLevel levelFor(double metres) {
  if (metres <= LocationManager::kAccuracyNearestTenMeters) return GCLUE_ACCURACY_LEVEL_EXACT;
  if (metres <= LocationManager::kAccuracyHundredMeters) return GCLUE_ACCURACY_LEVEL_STREET;
  if (metres <= LocationManager::kAccuracyKilometer) return GCLUE_ACCURACY_LEVEL_NEIGHBORHOOD;
  return GCLUE_ACCURACY_LEVEL_CITY;
}

Location locationOf(GClueLocation* l) {
  Location out;
  out.coordinate = {lib().gclue_location_get_latitude(l), lib().gclue_location_get_longitude(l)};
  out.horizontalAccuracy = lib().gclue_location_get_accuracy(l);
  out.altitude = lib().gclue_location_get_altitude(l);
  // The present time stands unless GeoClue supplies one with non-zero seconds; 1700000000 seconds
  // and 500000 microseconds become 1700000000.5.
  out.timestamp = base::Clock::wallSeconds();
  if (GVariant* t = lib().gclue_location_get_timestamp(l)) {
    guint64 seconds = 0, micros = 0;
    g_variant_get(t, "(tt)", &seconds, &micros);
    if (seconds) out.timestamp = static_cast<double>(seconds) + static_cast<double>(micros) / 1e6;
  }
  // An impossible coordinate is still delivered, marked by the negative accuracy that Location
  // defines for it.
  if (!out.coordinate.isValid()) out.horizontalAccuracy = -1;
  return out;
}

}  // namespace

// One start: lives until its answer has come back, also after a stop.
struct GeoClueLocationSource::Session {
  // Null once the source has let go; ready() must test it before touching the source.
  GeoClueLocationSource* owner;
  GCancellable* cancellable = g_cancellable_new();
  GClueSimple* simple = nullptr;
  gulong handler = 0;
  // Decides who deletes the session: ready() while this is false, end() afterwards.
  bool answered = false;

  static void ready(GObject*, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<Session*>(data);
    GError* error = nullptr;
    GClueSimple* simple = lib().gclue_simple_new_finish(result, &error);
    self->answered = true;
    if (!self->owner) {  // stopped meanwhile
      if (simple) g_object_unref(simple);
      g_clear_error(&error);
      g_object_unref(self->cancellable);
      delete self;
      return;
    }
    // A failed session stays allocated with `simple` null until the source stops, and end() then
    // skips the signal. Only a D-Bus access refusal changes the status; other errors are reported
    // as an unknown location.
    if (!simple) {
      bool denied = error && error->domain == G_DBUS_ERROR && error->code == G_DBUS_ERROR_ACCESS_DENIED;
      base::Log::info(std::string("location: GeoClue2 gave no position: ") + (error ? error->message : "?"));
      g_clear_error(&error);
      if (denied) self->owner->status_ = AuthorizationStatus::Denied;
      LocationCenter::shared().fail(
          base::Error{LocationManager::kErrorDomain,
                      denied ? LocationManager::kDenied : LocationManager::kLocationUnknown,
                      denied ? "access to the position was refused" : "the position could not be found",
                      {}});
      return;
    }
    self->owner->status_ = AuthorizationStatus::Authorized;
    self->simple = simple;
    self->handler = g_signal_connect(simple, "notify::location", G_CALLBACK(moved), self);
    // The signal tells only of later changes, so the position already known is passed on by hand.
    moved(G_OBJECT(simple), nullptr, self);
  }

  static void moved(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<Session*>(data);
    // A delegate may stop its manager during deliver(), which can delete this session, so nothing
    // may use `self` after it.
    if (GClueLocation* l = self->simple ? lib().gclue_simple_get_location(self->simple) : nullptr)
      LocationCenter::shared().deliver(locationOf(l));
  }

  // Ends the session: at once when its answer is in, else when it comes.
  void end() {
    owner = nullptr;
    if (!answered) {
      g_cancellable_cancel(cancellable);  // ready() deletes it
      return;
    }
    // The handler holds a bare pointer to this session, so it goes before the session is deleted,
    // even if others still hold the client.
    if (simple) {
      g_signal_handler_disconnect(simple, handler);
      g_object_unref(simple);
    }
    g_object_unref(cancellable);
    delete this;
  }
};

std::unique_ptr<LocationSource> GeoClueLocationSource::makeWhenPresent() {
  if (!busHasName(Bus::System, "org.freedesktop.GeoClue2") || !geoclue()) return nullptr;
  base::Log::info("location: positions from GeoClue2");
  return std::unique_ptr<LocationSource>(new GeoClueLocationSource);
}

GeoClueLocationSource::~GeoClueLocationSource() { stop(); }

void GeoClueLocationSource::start(double desiredAccuracy) {
  stop();
  ui::GLibLoop::main();  // GLib's callbacks run on the main run loop
  session_ = new Session{this};
  lib().gclue_simple_new(kDesktopId, levelFor(desiredAccuracy), session_->cancellable, &Session::ready,
                         session_);
}

void GeoClueLocationSource::stop() {
  if (!session_) return;
  // The member is cleared before end() runs, because end() may delete the session.
  std::exchange(session_, nullptr)->end();
}

}  // namespace services

#else

namespace services {

std::unique_ptr<LocationSource> GeoClueLocationSource::makeWhenPresent() { return nullptr; }
GeoClueLocationSource::~GeoClueLocationSource() = default;
void GeoClueLocationSource::start(double) {}
void GeoClueLocationSource::stop() {}

}  // namespace services

#endif
