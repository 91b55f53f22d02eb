/*
 * Builds a fixed list of local notifications from today's date in the device's time zone and hands
 * it to the notification service. A start cancels what is scheduled before it schedules the new
 * list, so repeated starts do not pile up duplicates. Both actions can also be reached by name
 * through perform, which ignores other names.
 */
#include "account/ZALocalPushManager.h"

#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/Singleton.h"
#include "platform/base/TimeZone.h"

TAVELO_REGISTER_SHARED_CLASS(ZALocalPushManager, shardInstance);

namespace {

constexpr const char* kWeekendText = "忙了一周了，来桔瓦放松一下心情";
constexpr const char* kRotatingTexts[] = {"苦闷的时候，桔瓦会静静的听你倾诉",
                                          "把你遇到的桔瓦事儿给桔瓦的朋友们分享一下吧",
                                          "你似乎错过了Ta的媚眼，快来桔瓦看看是谁。。。"};

// Today's date plus `days` at the given local time; nothing past the calendar's end.
std::optional<services::LocalNotification> reminder(const base::DateComponents& today, int days, int hour,
                                                    int minute, const std::string& text) {
  const auto zone = base::TimeZone::device();
  // The day is passed on unwrapped, for example 30 + 3 = 33, so carrying it into the next month is
  // left to fromComponents.
  auto date = base::Date::fromComponents(today.year, today.month, today.day + days, hour, minute, 0, zone);
  if (!date) return std::nullopt;
  return services::LocalNotification{*date, zone.id(), text, services::LocalNotification::kDefaultSound};
}

}  // namespace

TAVELO_SHARED_INSTANCE(ZALocalPushManager, shardInstance)

std::vector<services::LocalNotification> ZALocalPushManager::reminders(const base::Date& now) {
  std::vector<services::LocalNotification> out;
  const auto today = now.components(base::TimeZone::device());
  auto add = [&](std::optional<services::LocalNotification> n) {
    if (n) out.push_back(std::move(*n));
  };
  // Sundays at 11:30: this week's only from Monday to Thursday.
  const int toSunday = today.weekday == 1 ? 0 : 8 - today.weekday;
  // Weekday 1 is Sunday. On a Wednesday (4) the first reminder is 8 - 4 = 4 days away; on a Friday
  // (6) week 0 is skipped, so it is 7 + 2 = 9 days away.
  const int firstWeek = today.weekday >= 2 && today.weekday <= 5 ? 0 : 1;
  for (int week = firstWeek; week <= 11; ++week)
    add(reminder(today, 7 * week + toSunday, 11, 30, kWeekendText));
  // Come-back reminders at 19:00.
  add(reminder(today, 3, 19, 0, "你已经三天没来桔瓦玩了，快来看看都发生了什么有趣的事儿吧"));
  add(reminder(today, 7, 19, 0, "桔瓦没有你，缺少了很多欢笑"));
  add(reminder(today, 12, 19, 0, "你不在桔瓦的日子里，朋友都很牵挂你，快来桔瓦告诉他们你的近况吧"));
  // Twelve weekly reminders, from day 19 to day 19 + 7 * 11 = 96, cycling through the three texts.
  for (int i = 0; i < 12; ++i) add(reminder(today, 19 + 7 * i, 19, 0, kRotatingTexts[i % 3]));
  return out;
}

void ZALocalPushManager::startWork() {
  auto& center = services::LocalNotifications::shared();
  center.cancelAll();
  center.schedule(reminders(base::Date(base::Clock::wallSeconds())));
}

void ZALocalPushManager::cleanLocalPush() { services::LocalNotifications::shared().cancelAll(); }

void ZALocalPushManager::perform(std::string_view operation, const base::Value&) {
  if (operation == "startWork") startWork();
  if (operation == "cleanLocalPush") cleanLocalPush();
}
