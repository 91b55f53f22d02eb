/*
 * Keeps reminders in two property lists, the schedule and the record of those that could not be
 * shown. Delivery splits the schedule into due and later entries, writes the later ones back,
 * shows the due ones through libnotify and records the failures. Each file access happens under
 * one mutex, held across the whole read and rewrite so that concurrent calls in this process do
 * not lose entries. A timer repeats the delivery while it is switched on.
 */
#include "platform/services/LocalNotifications.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <mutex>

#include "platform/base/Clock.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/SharedLibrary.h"
#include "platform/base/Singleton.h"
#include "platform/base/TimeZone.h"
#include "platform/base/Value.h"

namespace services {

namespace {

// Bounds the record of unseen reminders, which nothing here empties.
constexpr std::size_t kMaxRecorded = 200;

// Guards both files. It is a plain mutex, so a method holding it must not call another that locks
// it, such as scheduled() or recorded().
std::mutex& fileMutex() {
  static base::Singleton<std::mutex> mutex;
  return *mutex;
}

std::filesystem::path scheduleFile() { return base::Paths::dataDir() / "LocalNotifications.plist"; }
std::filesystem::path recordFile() { return base::Paths::dataDir() / "DeliveredNotifications.plist"; }

// The date is stored as seconds since 1970. The "timeZone" key is left out when there is no zone,
// and fromValue() reads its absence the same way.
base::Value toValue(const LocalNotification& n) {
  auto dict = base::Dictionary::make(
      {{"fireDate", n.fireDate.secondsSince1970()}, {"alertBody", n.alertBody}, {"soundName", n.soundName}});
  if (n.timeZone) dict->set("timeZone", *n.timeZone);
  return base::Value(dict);
}

// Only a numeric date is required, since without it an entry could never fall due. A missing or
// mistyped text becomes an empty string, and a mistyped zone becomes none.
std::optional<LocalNotification> fromValue(const base::Value& value) {
  if (!value.isDictionary()) return std::nullopt;
  const auto& dict = *value.dictionaryValue();
  const base::Value& date = dict.get("fireDate");
  if (!date.isNumber()) return std::nullopt;
  LocalNotification n;
  n.fireDate = base::Date(date.doubleValue());
  if (dict.get("timeZone").isString()) n.timeZone = dict.get("timeZone").stringValue();
  n.alertBody = dict.get("alertBody").isString() ? dict.get("alertBody").stringValue() : std::string();
  n.soundName = dict.get("soundName").isString() ? dict.get("soundName").stringValue() : std::string();
  return n;
}

// A damaged file reads as an empty list; entries that make no sense are skipped.
std::vector<LocalNotification> readList(const std::filesystem::path& path) {
  std::vector<LocalNotification> out;
  auto array = base::PropertyList::readArray(path);
  if (!array) return out;
  for (const auto& item : *array)
    if (auto n = fromValue(item)) out.push_back(std::move(*n));
  return out;
}

// An empty list is stored as no file at all, which readList() reads back as empty. Having nothing
// to remove counts as success.
bool writeList(const std::filesystem::path& path, const std::vector<LocalNotification>& list) {
  if (list.empty()) return !base::FileUtil::exists(path) || base::FileUtil::remove(path);
  auto array = base::Array::make();
  for (const auto& n : list) array->push(toValue(n));
  return base::PropertyList::writeFile(path, base::Value(array));
}

// libnotify, opened for the first reminder shown: it brings GLib's object and
// I/O libraries and a picture loader that nothing else here needs.
// clang-format off
#define TAVELO_NOTIFY_FUNCTIONS(X) \
  X(notify_is_initted) X(notify_init) X(notify_notification_new) \
  X(notify_notification_set_hint_string) X(notify_notification_show) X(g_object_unref)
// clang-format on

struct Notify {
  TAVELO_NOTIFY_FUNCTIONS(TAVELO_LIBRARY_FUNCTION)

  static const Notify* get() {
    return base::SharedLibrary::functions<Notify>("libnotify.so.4",
                                                  [](const base::SharedLibrary& library, Notify& table) {
                                                    return true TAVELO_NOTIFY_FUNCTIONS(TAVELO_LIBRARY_BIND);
                                                  })
        .value_or(nullptr);
  }
};

// An unset or empty variable means no session bus, which spares opening libnotify where no
// reminder could be shown.
bool hasSessionBus() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return bus && *bus;
}

}  // namespace

// Takes the date apart in its own zone and puts the same clock reading together in the device's. A
// reminder for 09:00 in Shanghai falls due at 09:00 in Tokyo on a device set there, one hour
// earlier as an instant. With no zone, an unknown one, or a reading that cannot be converted, the
// stored date holds.
base::Date LocalNotification::effectiveFireDate() const {
  if (!timeZone) return fireDate;
  auto zone = base::TimeZone::byId(*timeZone);
  if (!zone) return fireDate;
  auto c = fireDate.components(*zone);
  auto local = base::Date::fromComponents(c.year, c.month, c.day, c.hour, c.minute, c.second,
                                          base::TimeZone::device());
  return local.value_or(fireDate);
}

TAVELO_SHARED_INSTANCE(LocalNotifications, shared)

std::vector<LocalNotification> LocalNotifications::scheduled() const {
  std::lock_guard lock(fileMutex());
  return readList(scheduleFile());
}

// Appends without looking for duplicates, so scheduling an equal reminder twice delivers it twice.
bool LocalNotifications::schedule(const std::vector<LocalNotification>& notifications) {
  std::lock_guard lock(fileMutex());
  auto list = readList(scheduleFile());
  list.insert(list.end(), notifications.begin(), notifications.end());
  return writeList(scheduleFile(), list);
}

bool LocalNotifications::cancelAll() {
  std::lock_guard lock(fileMutex());
  return writeList(scheduleFile(), {});
}

std::vector<LocalNotification> LocalNotifications::recorded() const {
  std::lock_guard lock(fileMutex());
  return readList(recordFile());
}

// Counts the reminders that were due, whether shown or only recorded.
int LocalNotifications::deliverDue(base::Date now) {
  std::vector<LocalNotification> due;
  {
    std::lock_guard lock(fileMutex());
    auto list = readList(scheduleFile());
    std::vector<LocalNotification> later;
    // Both lists keep the scheduled order. A date equal to `now` is already due.
    for (auto& n : list) (n.effectiveFireDate() <= now ? due : later).push_back(std::move(n));
    if (due.empty()) return 0;
    // The schedule is rewritten before anything is shown, so a process that ends while showing
    // does not repeat these reminders at its next start.
    if (!writeList(scheduleFile(), later))
      base::Log::warning("local notifications: the schedule was not rewritten");
  }
  // The lock is released by now, so a slow notification service does not hold up callers that
  // schedule or cancel.
  std::vector<LocalNotification> unseen;
  for (const auto& n : due)
    if (!show(n)) unseen.push_back(n);
  if (!unseen.empty()) {
    std::lock_guard lock(fileMutex());
    auto list = readList(recordFile());
    list.insert(list.end(), unseen.begin(), unseen.end());
    // Entries are appended at the end, so the oldest go first: with 205 in the list, the first 5
    // are dropped.
    if (list.size() > kMaxRecorded) list.erase(list.begin(), list.end() - kMaxRecorded);
    writeList(recordFile(), list);
  }
  return static_cast<int>(due.size());
}

// True only when the notification service accepted the reminder; on false, deliverDue() records
// it.
bool LocalNotifications::show(const LocalNotification& notification) {
  if (!hasSessionBus()) return false;
  const Notify* notify = Notify::get();
  if (!notify) return false;
  // libnotify is initialised once per process, so later reminders skip notify_init().
  if (!notify->notify_is_initted() && !notify->notify_init("Tavelo")) return false;
  NotifyNotification* shown =
      notify->notify_notification_new("桔瓦网", notification.alertBody.c_str(), nullptr);
  if (!shown) return false;
  // An empty sound name sets no hint. The default is translated to a name from the desktop's sound
  // theme; other names pass through unchanged.
  if (!notification.soundName.empty()) {
    const char* sound = notification.soundName == LocalNotification::kDefaultSound
                            ? "message-new-instant"
                            : notification.soundName.c_str();
    notify->notify_notification_set_hint_string(shown, "sound-name", sound);
  }
  GError* error = nullptr;
  bool ok = notify->notify_notification_show(shown, &error);
  if (error) {
    base::Log::warning(std::string("local notifications: not shown: ") + error->message);
    g_error_free(error);
  }
  // Drops only this process's object; the notification stays with the desktop service.
  notify->g_object_unref(shown);
  return ok;
}

void LocalNotifications::startDelivering(double interval) {
  // Cancelling first keeps a second call from leaving two timers. The direct delivery catches
  // reminders that fell due while the client was not running, without waiting one interval.
  timer_.cancel();
  deliverDue(base::Date(base::Clock::wallSeconds()));
  timer_ = base::Timer::every(interval, [this] { deliverDue(base::Date(base::Clock::wallSeconds())); });
}

void LocalNotifications::stopDelivering() { timer_.cancel(); }

}  // namespace services
