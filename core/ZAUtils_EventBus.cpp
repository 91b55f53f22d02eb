/*
 * Passes the static calls on to one shared bus, whose underscored methods work on the default
 * notification centre and keep no list of their own. Adding and removing take effect on the
 * calling thread, while an event sent from another thread is moved to the main loop.
 */
#include "core/ZAUtils_EventBus.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"

using base::NotificationCenter;
using base::RunLoop;

ZAUtils_EventBus* ZAUtils_EventBus::sharedBus() {
  static base::Singleton<ZAUtils_EventBus> bus([] {
    RunLoop::main();  // settle which loop is the main one before the first event
    return new ZAUtils_EventBus;
  });
  return bus.get();
}

void ZAUtils_EventBus::addEventListener(const std::string& event, const void* target, CallBack callBack) {
  sharedBus()->_addEventListener(event, target, std::move(callBack));
}

void ZAUtils_EventBus::removeEventListener(const std::string& event, const void* target,
                                           const CallBack& callBack) {
  sharedBus()->_removeEventListener(event, target, callBack);
}

void ZAUtils_EventBus::removeEventListenerWithTarget(const void* target) {
  sharedBus()->_removeEventListenerWithTarget(target);
}

void ZAUtils_EventBus::dispatchEvent(const std::string& event, base::Value params) {
  sharedBus()->_dispatchEvent(event, std::move(params));
}

void ZAUtils_EventBus::_addEventListener(const std::string& event, const void* target, CallBack callBack) {
  auto& center = NotificationCenter::defaultCenter();
  // Removing first keeps one callback per target and event: adding A and then B leaves B.
  center.removeObserver(target, event);
  center.addObserver(target, event, std::move(callBack));
}

// std::function objects cannot be compared with each other, so target and event name alone pick
// what is removed.
void ZAUtils_EventBus::_removeEventListener(const std::string& event, const void* target, const CallBack&) {
  NotificationCenter::defaultCenter().removeObserver(target, event);
}

void ZAUtils_EventBus::_removeEventListenerWithTarget(const void* target) {
  NotificationCenter::defaultCenter().removeObserver(target);
}

void ZAUtils_EventBus::_dispatchEvent(const std::string& event, base::Value params) {
  if (RunLoop::isMainThread()) {
    postEvent(event, params);
    return;
  }
  // The closure owns the name and the parameter, because the caller's may be gone when the loop
  // runs it. Listeners are looked up at that moment, not when the event was sent.
  RunLoop::main().post([this, event, params = std::move(params)] { postEvent(event, params); });
}

void ZAUtils_EventBus::postEvent(const std::string& event, const base::Value& params) {
  NotificationCenter::defaultCenter().post(event, params);
}
