/*
 * Holds the filter and mask settings in one shared object and touches the preferences when the
 * filter or depth type really changes, or on a reset.
 */
#include "compose/GLProcessConfig.h"

#include "platform/base/Log.h"
#include "platform/base/Preferences.h"
#include "platform/base/Singleton.h"
#include "platform/base/Value.h"

GLProcessConfig& GLProcessConfig::sharedInstance() {
  static base::Singleton<GLProcessConfig> config([] {
    auto* c = new GLProcessConfig();
    c->filter_ = 0;
    // Written to the field directly, so making the instance saves nothing; the constructor has
    // left type 0, which is a mask mode.
    c->depthType_ = kNoDepth;
    return c;
  });
  return *config;
}

GLProcessConfig::GLProcessConfig() { resetEffectParameters(); }

void GLProcessConfig::resetEffectParameters() {
  setDepthType(0);
  depthRadius_ = 80;
  depthCenter_ = {160, 240};
  displayDepthRange_ = false;
}

void GLProcessConfig::reset() {
  // Plain assignments instead of the setters, so that two changes cost one save.
  depthType_ = kNoDepth;
  filter_ = 0;
  save();
}

void GLProcessConfig::save() {
  // Nothing reads this key back: the filter choice lasts through the filter
  // panel's own keys. Written all the same, as an empty dictionary.
  auto& prefs = base::Preferences::standard();
  if (!prefs.set(kPreferencesKey, base::Value(base::Dictionary::make())) || !prefs.synchronize())
    base::Log::warning("GLProcessConfig: the preferences could not be written");
}

void GLProcessConfig::setFilter(int filter) {
  if (filter == filter_) return;
  filter_ = filter;
  save();
}

void GLProcessConfig::setDepthType(int type) {
  if (type == depthType_) return;
  depthType_ = type;
  save();
}
