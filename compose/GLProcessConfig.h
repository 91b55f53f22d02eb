#pragma once

// The shared filter settings the filter view reads on every draw: filter id,
// depth-of-field mode, mask radius and centre (in the 320-point view space), the
// mask preview flag and whether the mask is offered. Main thread only.

#include "platform/gfx/Geometry.h"

class GLProcessConfig {
 public:
  static constexpr int kFilterCount = 13;
  static constexpr int kNoDepth = 2;
  static constexpr const char* kPreferencesKey = "GLProcessConfig";

  static GLProcessConfig& sharedInstance();
  // A filter id as stored by someone else (a damaged preference): outside 0–12 is 0.
  static int validFilter(long long id) { return id >= 0 && id < kFilterCount ? static_cast<int>(id) : 0; }

  GLProcessConfig();
  void resetEffectParameters();
  // Filter 0 and no mask, then saved; radius, centre and the flags stay.
  void reset();
  void save();

  int filter() const { return filter_; }
  void setFilter(int filter);
  int depthType() const { return depthType_; }
  void setDepthType(int type);
  float depthRadius() const { return depthRadius_; }
  void setDepthRadius(float radius) { depthRadius_ = radius; }
  gfx::Point depthCenter() const { return depthCenter_; }
  void setDepthCenter(gfx::Point center) { depthCenter_ = center; }
  bool isDisplayDepthRange() const { return displayDepthRange_; }
  void setIsDisplayDepthRange(bool on) { displayDepthRange_ = on; }
  bool isDepthEnabled() const { return depthEnabled_; }
  void setIsDepthEnabled(bool on) { depthEnabled_ = on; }

 private:
  int filter_ = 0;
  int depthType_ = 0;
  float depthRadius_ = 80;
  gfx::Point depthCenter_{160, 240};
  bool displayDepthRange_ = false;
  bool depthEnabled_ = false;
};
