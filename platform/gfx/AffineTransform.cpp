/*
 * Builds, combines, inverts and applies 2D maps as plain values that are not changed in place. The
 * step methods make a small map and put it in front of the current one through concat, so
 * translated(10, 0) on a scale of 2 shifts results by 20.
 */
#include "platform/gfx/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace gfx {

AffineTransform AffineTransform::makeRotation(double radians) {
  double s = std::sin(radians), c = std::cos(radians);
  return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
  return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
          c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::translated(double x, double y) const {
  return makeTranslation(x, y).concat(*this);
}
AffineTransform AffineTransform::scaled(double sx, double sy) const {
  return makeScale(sx, sy).concat(*this);
}
AffineTransform AffineTransform::rotated(double r) const { return makeRotation(r).concat(*this); }

std::optional<AffineTransform> AffineTransform::inverted() const {
  double det = a * d - b * c;
  // A zero determinant means the map flattens the plane to a line or point, and the divisions
  // below would have no finite result.
  if (det == 0 || !std::isfinite(det) || !std::isfinite(tx) || !std::isfinite(ty)) return std::nullopt;
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

// After a turn the extremes can sit at any corner, so four are mapped: a unit square turned 45
// degrees gives a box about 1.41 wide.
Rect AffineTransform::apply(const Rect& r) const {
  Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
  double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Point& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace gfx
