#pragma once

// The client's event bus: named events with one parameter object, heard by
// listeners on the main thread. The bus is the notification centre: an event is a
// notification whose name is the event name and whose object is the parameter, so
// plain notifications under an event name reach bus listeners (on their posting
// thread) and plain observers hear bus events. The centre keeps the registrations
// and never owns a listener; listeners remove themselves in their teardown.

#include <functional>
#include <string>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Value.h"

class ZAUtils_EventBus {
 public:
  // Receives the notification; the event's parameter is its object.
  using CallBack = std::function<void(const base::Notification&)>;

  // The shared bus, created on first use and kept for the life of the process.
  static ZAUtils_EventBus* sharedBus();

  // Registers `target` for `event` from any sender, replacing any operation it had
  // for that event: a listener has at most one operation per event name.
  static void addEventListener(const std::string& event, const void* target, CallBack callBack);
  // Removes every registration of `target` for `event`; the operation is not compared.
  static void removeEventListener(const std::string& event, const void* target,
                                  const CallBack& callBack = {});
  // Removes every registration of `target`, for every name, including plain
  // notification-centre observers it added under the same token.
  static void removeEventListenerWithTarget(const void* target);
  // On the main thread: delivers at once, every listener runs before the call
  // returns. On any other thread: delivers later on the main thread and returns at
  // once; the parameter stays alive until delivered. An event nobody hears is dropped.
  static void dispatchEvent(const std::string& event, base::Value params = {});

  void _addEventListener(const std::string& event, const void* target, CallBack callBack);
  void _removeEventListener(const std::string& event, const void* target, const CallBack& callBack);
  void _removeEventListenerWithTarget(const void* target);
  void _dispatchEvent(const std::string& event, base::Value params);

 private:
  ZAUtils_EventBus() = default;
  // The post itself, always on the main thread.
  void postEvent(const std::string& event, const base::Value& params);
};
