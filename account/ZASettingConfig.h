#pragma once

// The device's notification settings: the push master switch, the three kinds of
// push with the values they had before the master switch went off, the daily push
// window and the vibrate-on-new-message switch. Kept in the preferences domain
// "ZASettingConfig"; properties change memory only until synchronize().

#include <memory>

class ZASettingConfig {
 public:
  static constexpr const char* kDomain = "ZASettingConfig";

  static ZASettingConfig& sharedInstance();
  // Drops the shared store; the next use loads it again.
  static void purgeSharedInstance();

  bool settingIsShakeMode() const { return settingIsShakeMode_; }
  void setSettingIsShakeMode(bool on) { settingIsShakeMode_ = on; }
  int settingPushStartTime() const { return settingPushStartTime_; }
  void setSettingPushStartTime(int hour) { settingPushStartTime_ = hour; }
  int settingPushEndTime() const { return settingPushEndTime_; }
  void setSettingPushEndTime(int hour) { settingPushEndTime_ = hour; }
  bool pushStatus() const { return pushStatus_; }
  void setPushStatus(bool on) { pushStatus_ = on; }
  bool gamePush() const { return gamePush_; }
  void setGamePush(bool on) { gamePush_ = on; }
  bool lastGamePush() const { return lastGamePush_; }
  void setLastGamePush(bool on) { lastGamePush_ = on; }
  bool repastePush() const { return repastePush_; }
  void setRepastePush(bool on) { repastePush_ = on; }
  bool lastRepastePush() const { return lastRepastePush_; }
  void setLastRepastePush(bool on) { lastRepastePush_ = on; }
  bool fortunePush() const { return fortunePush_; }
  void setFortunePush(bool on) { fortunePush_ = on; }
  bool lastFortunePush() const { return lastFortunePush_; }
  void setLastFortunePush(bool on) { lastFortunePush_ = on; }

  // Writes all ten values to the domain and flushes it to disk.
  bool synchronize();

  // Whether a local hour (0..23) lies in the half-open window [start, end).
  bool isInPushWindow(int hour) const { return settingPushStartTime_ <= hour && hour < settingPushEndTime_; }

 private:
  ZASettingConfig();
  void loadFromCache();

  bool settingIsShakeMode_ = false;
  int settingPushStartTime_ = 0;
  int settingPushEndTime_ = 0;
  bool pushStatus_ = false;
  bool gamePush_ = false;
  bool lastGamePush_ = false;
  bool repastePush_ = false;
  bool lastRepastePush_ = false;
  bool fortunePush_ = false;
  bool lastFortunePush_ = false;
};
