#pragma once

// The client's plug-in: the shell creates it by class name at launch and calls it
// at three start-up moments, at login and at logout. It starts the client's
// services in a fixed order, sends the first tasks and hands today's scheduled
// birthday gifts to the gift sender.

#include <memory>
#include <string>

#include "app/ZEAppDelegateProtocel.h"
#include "core/ZENamedService.h"
#include "platform/base/Object.h"

class ZAAppDelegate : public base::Object, public ZEAppDelegateProtocel {
 public:
  static constexpr const char* kVersionKey = "kUserDefault_App_Version";
  static constexpr const char* kBirthdayGiftsKey = "BIRTHDAY_FRIEND";

  void onInitBefore(const base::ObjectRef& object) override;
  void onInit(const base::ObjectRef& object) override;
  void onInitAfter(const base::ObjectRef& object) override;
  void onLogin(const base::ObjectRef& object) override;
  void onLogout(const base::ObjectRef& object) override;

  // The one location fix of start-up ends with whichever answer comes first.
  void didUpdate(double latitude, double longitude);
  void didFail();
  bool locating() const { return location_ != nullptr; }

  // Posts the platform's memory warning; nothing in the client calls it.
  static void mockDebugMemoryWarning();

  // Hands every scheduled gift whose birthday ("MM-dd" from index 5 of its date)
  // is today to the gift sender.
  void sendGift();

 private:
  void checkVersion();
  void stopLocating();

  std::shared_ptr<ZENamedService> location_;
};
