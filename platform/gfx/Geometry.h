/*
 * Plain value types for layout and drawing: a point, a size, insets for four sides, and a
 * rectangle built from the first two. Rect orders its edges with min and max, so negative sides
 * are accepted.
 */
#pragma once

// Points, sizes, rectangles and edge insets in points (floating point, y down).

#include <algorithm>
#include <cmath>

namespace gfx {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  Rect(Point o, Size s) : origin(o), size(s) {}
  bool operator==(const Rect&) const = default;

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  // With a negative width the origin is the right edge: x 10 and width -4 give minX 6 and maxX 10.
  double minX() const { return std::min(origin.x, origin.x + size.width); }
  double minY() const { return std::min(origin.y, origin.y + size.height); }
  double maxX() const { return std::max(origin.x, origin.x + size.width); }
  double maxY() const { return std::max(origin.y, origin.y + size.height); }
  double midX() const { return (minX() + maxX()) / 2; }
  double midY() const { return (minY() + maxY()) / 2; }
  bool isEmpty() const { return size.width == 0 || size.height == 0; }
  // Half-open: a point on the right or bottom edge is outside, so a rectangle with a zero side
  // contains nothing.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
};

inline const Rect kRectZero{};

}  // namespace gfx
