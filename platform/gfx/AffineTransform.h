#pragma once

// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
// Composition reads left to right: concat(t1, t2) applies t1 first, then t2.

#include <optional>

#include "platform/gfx/Geometry.h"

namespace gfx {

struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform identity() { return {}; }
  static AffineTransform makeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Positive angles turn +x towards +y (clockwise on a y-down screen).
  static AffineTransform makeRotation(double radians);

  bool isIdentity() const { return *this == AffineTransform{}; }
  bool operator==(const AffineTransform&) const = default;

  // These prepend the step, so the step happens before this transform (the usual
  // "translate the current transform" meaning).
  AffineTransform translated(double tx, double ty) const;
  AffineTransform scaled(double sx, double sy) const;
  AffineTransform rotated(double radians) const;
  // this, then other.
  AffineTransform concat(const AffineTransform& other) const;
  // Nothing when the transform is singular.
  std::optional<AffineTransform> inverted() const;

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Sizes ignore the translation.
  Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // The smallest upright rectangle holding the transformed corners.
  Rect apply(const Rect& r) const;
};

}  // namespace gfx
