/*
 * Keeps ten notification settings in one shared object, which fills itself from a preferences
 * domain when it is built and is written back on request. Setters touch memory alone, so a change
 * reaches the domain only through synchronize(). The load and the write name the same ten keys,
 * and a key renamed in one has to be renamed in the other.
 */
#include "account/ZASettingConfig.h"

#include <mutex>

#include "platform/base/Preferences.h"
#include "platform/base/Singleton.h"
#include "platform/base/Value.h"

namespace {

base::SharedSlot<ZASettingConfig>& slot() {
  static base::Singleton<base::SharedSlot<ZASettingConfig>> instance;
  return *instance;
}

base::Preferences& domain() { return *base::Preferences::suite(ZASettingConfig::kDomain); }

}  // namespace

ZASettingConfig& ZASettingConfig::sharedInstance() {
  // The constructor is private and std::make_shared could not call it, so the object is made with
  // new here.
  return *slot().get([] { return std::shared_ptr<ZASettingConfig>(new ZASettingConfig); });
}

// Changes not yet synchronized are lost, and a reference taken earlier from sharedInstance() must
// not be used afterwards.
void ZASettingConfig::purgeSharedInstance() { slot().take(); }

ZASettingConfig::ZASettingConfig() { loadFromCache(); }

void ZASettingConfig::loadFromCache() {
  auto stored = domain().dictionaryRepresentation();
  // An empty domain counts as a first run; a single stored key is enough to skip the defaults
  // below.
  if (stored && stored->count() > 0) {
    // A key an older client did not write reads as NO or 0.
    auto flag = [&](const char* key) { return domain().getBool(key); };
    auto hour = [&](const char* key) { return static_cast<int>(domain().getInt(key)); };
    settingIsShakeMode_ = flag("settingIsShakeMode");
    settingPushStartTime_ = hour("settingPushStartTime");
    settingPushEndTime_ = hour("settingPushEndTime");
    pushStatus_ = flag("settingPushStatus");
    gamePush_ = flag("settingGamePush");
    lastGamePush_ = flag("lastGamePush");
    repastePush_ = flag("repastePush");
    lastRepastePush_ = flag("lastRepastePush");
    fortunePush_ = flag("fortunePush");
    lastFortunePush_ = flag("lastFortunePush");
    return;
  }
  // First run: these reach the domain with the first synchronize.
  settingIsShakeMode_ = false;
  settingPushStartTime_ = 0;
  settingPushEndTime_ = 23;
  pushStatus_ = true;
  gamePush_ = true;
  lastGamePush_ = gamePush_;
  repastePush_ = true;
  lastRepastePush_ = true;
  fortunePush_ = false;
  lastFortunePush_ = false;
}

bool ZASettingConfig::synchronize() {
  auto& store = domain();
  bool stored = true;
  // set() stands before && so that it still runs after an earlier key has failed. With the
  // operands swapped, one failure would skip the remaining keys.
  auto put = [&](const char* key, const base::Value& value) { stored = store.set(key, value) && stored; };
  put("settingIsShakeMode", base::Value(settingIsShakeMode_));
  put("settingPushStartTime", base::Value(static_cast<std::int64_t>(settingPushStartTime_)));
  put("settingPushEndTime", base::Value(static_cast<std::int64_t>(settingPushEndTime_)));
  put("settingPushStatus", base::Value(pushStatus_));
  put("settingGamePush", base::Value(gamePush_));
  put("lastGamePush", base::Value(lastGamePush_));
  put("repastePush", base::Value(repastePush_));
  put("lastRepastePush", base::Value(lastRepastePush_));
  put("fortunePush", base::Value(fortunePush_));
  put("lastFortunePush", base::Value(lastFortunePush_));
  // The flush is likewise called first, so the values that were accepted are flushed even when
  // another was refused.
  return store.synchronize() && stored;
}
