#pragma once

// Keyframes of the small keyframe engine (ZEAnimationView): one value of one
// animated property at one time, with the constant acceleration of the segment that
// begins there; a group of keyframes for one subview and property; and the guide
// line, a curve kept as a table of heights that guide-line keyframes move along.
//
// Every class writes itself into and reads itself from an archive dictionary
// (`archive()` / `unarchive()`): {"$class": class name, the coding keys}.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

class ZEAnimationParams {
 public:
  // The property kinds of a group.
  enum Type { kCenter = 0, kGuidLine = 1, kSize = 2, kAngle = 3, kAlpha = 4 };

  explicit ZEAnimationParams(float time = 0, float acceleration = 0, float acceleration2 = 0)
      : time(time), acceleration(acceleration), acceleration2(acceleration2) {}
  virtual ~ZEAnimationParams() = default;

  virtual std::string className() const { return "ZEAnimationParams"; }
  // The value's components (one for angle, alpha and guide-line position; two for
  // centre and size).
  virtual std::vector<double> components() const { return {}; }

  base::DictionaryRef archive() const;
  // Null for anything that is not an archived keyframe.
  static std::shared_ptr<ZEAnimationParams> unarchive(const base::Value& archived);

  float time = 0;
  float acceleration = 0;
  float acceleration2 = 0;

 protected:
  virtual void encode(base::Dictionary& out) const;
  virtual void decode(const base::Dictionary& in);
};
using ZEAnimationParamsRef = std::shared_ptr<ZEAnimationParams>;

class ZEAnimationParamsCenter : public ZEAnimationParams {
 public:
  static std::shared_ptr<ZEAnimationParamsCenter> ZEAnimationParamsCenterWithTime(float time,
                                                                                  gfx::Point center,
                                                                                  float acceleration = 0,
                                                                                  float acceleration2 = 0);
  std::string className() const override { return "ZEAnimationParamsCenter"; }
  std::vector<double> components() const override { return {centerX, centerY}; }
  float centerX = 0, centerY = 0;

 protected:
  void encode(base::Dictionary& out) const override;
  void decode(const base::Dictionary& in) override;
};

class ZEAnimationParamsSize : public ZEAnimationParams {
 public:
  static std::shared_ptr<ZEAnimationParamsSize> ZEAnimationParamsSizeWithTime(float time, gfx::Size size,
                                                                              float acceleration = 0,
                                                                              float acceleration2 = 0);
  std::string className() const override { return "ZEAnimationParamsSize"; }
  std::vector<double> components() const override { return {width, height}; }
  float width = 0, height = 0;

 protected:
  void encode(base::Dictionary& out) const override;
  void decode(const base::Dictionary& in) override;
};

class ZEAnimationParamsAngle : public ZEAnimationParams {
 public:
  static std::shared_ptr<ZEAnimationParamsAngle> ZEAnimationParamsAngleWithTime(float time, float angle,
                                                                                float acceleration = 0);
  std::string className() const override { return "ZEAnimationParamsAngle"; }
  std::vector<double> components() const override { return {angle}; }
  float angle = 0;

 protected:
  void encode(base::Dictionary& out) const override;
  void decode(const base::Dictionary& in) override;
};

class ZEAnimationParamsAlpha : public ZEAnimationParams {
 public:
  static std::shared_ptr<ZEAnimationParamsAlpha> ZEAnimationParamsAlphaWithTime(float time, float alpha,
                                                                                float acceleration = 0);
  std::string className() const override { return "ZEAnimationParamsAlpha"; }
  std::vector<double> components() const override { return {alpha}; }
  float alpha = 0;

 protected:
  void encode(base::Dictionary& out) const override;
  void decode(const base::Dictionary& in) override;
};

class ZEAnimationParamsGuidLine : public ZEAnimationParams {
 public:
  static std::shared_ptr<ZEAnimationParamsGuidLine> ZEAnimationParamsGuidLineWithTime(float time, int guid,
                                                                                      int x, int offsetx = 0,
                                                                                      int offsety = 0);
  std::string className() const override { return "ZEAnimationParamsGuidLine"; }
  std::vector<double> components() const override { return {static_cast<double>(x)}; }
  std::int32_t guidid = 0;
  std::int32_t x = 0;
  std::int32_t offsetx = 0, offsety = 0;

 protected:
  void encode(base::Dictionary& out) const override;
  void decode(const base::Dictionary& in) override;
};

class ZEAnimationParamsGroup {
 public:
  static std::shared_ptr<ZEAnimationParamsGroup> animationParamsGroupWithViewID(
      std::int64_t subviewID, int paramsType, std::vector<ZEAnimationParamsRef> paramsArray);

  base::DictionaryRef archive() const;
  static std::shared_ptr<ZEAnimationParamsGroup> unarchive(const base::Value& archived);

  std::int64_t subviewID = 0;
  int paramsType = 0;
  std::vector<ZEAnimationParamsRef> paramsArray;  // ascending time
};
using ZEAnimationParamsGroupRef = std::shared_ptr<ZEAnimationParamsGroup>;

// A curve as a table of heights in pixel units (half points), indexed by a
// horizontal position in pixel units from `startX`.
class GuidLine {
 public:
  // The upper-left quarter of the circle of radius `raduis` pixels whose centre
  // lies at table index beginX + 1 and at the height of the screen's pixel height
  // + 10 + beginY: table index i stands for the circle's X = beginX + 1 − i, for
  // X from beginX down to endX. Entry 0 stands for no point of the arc and holds 0.
  static std::shared_ptr<GuidLine> GuidLineWithBeginX(int beginX, int endX, int beginY, int raduis);

  // The height (pixels) at table index `h`, clamped into the table; 0 for an empty table.
  std::int32_t heightAt(std::int64_t h) const;

  base::DictionaryRef archive() const;
  static std::shared_ptr<GuidLine> unarchive(const base::Value& archived);

  std::int32_t startX = 0;
  std::vector<std::int32_t> ys;  // length() entries
  std::int32_t length() const { return static_cast<std::int32_t>(ys.size()); }
};
using GuidLineRef = std::shared_ptr<GuidLine>;
