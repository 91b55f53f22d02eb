/*
 * Keeps the area to redraw as a short list of rectangles, along with the rectangle geometry this
 * needs. Rectangles enter through add(), which folds a new one into those it can join cheaply and
 * then brings the list back under its limit. alignTo() empties the list and feeds the rounded
 * rectangles through add() again, so the same rules hold afterwards. The region may cover more
 * than was added, never less, apart from empty or non-finite input.
 */
#include "platform/ui/DirtyRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {

double area(const gfx::Rect& r) { return r.width() * r.height(); }

bool containsRect(const gfx::Rect& outer, const gfx::Rect& inner) {
  return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
         inner.maxY() <= outer.maxY();
}

// Touching or overlapping: no gap between them on either axis.
bool adjoin(const gfx::Rect& a, const gfx::Rect& b) {
  return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

}  // namespace

gfx::Rect rectUnion(const gfx::Rect& a, const gfx::Rect& b) {
  double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
  double x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

gfx::Rect rectIntersection(const gfx::Rect& a, const gfx::Rect& b) {
  double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  // Boxes that merely share an edge count as apart here, though add() treats them as neighbours.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool rectsOverlap(const gfx::Rect& a, const gfx::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

void DirtyRegion::add(const gfx::Rect& rect) {
  // The negated test refuses NaN sizes too; an infinite area would spoil the waste comparisons
  // below.
  if (!(rect.width() > 0 && rect.height() > 0) || !std::isfinite(area(rect))) return;
  gfx::Rect current = rect;
  // Each merge restarts the scan, because the grown box may reach rectangles already passed.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      const gfx::Rect& held = rects_[i];
      if (containsRect(held, current)) return;
      if (!adjoin(held, current)) continue;
      gfx::Rect joined = rectUnion(held, current);
      // Two 10x10 boxes side by side join (200 against 100 + 100); corner to corner their box is
      // 400, so both stay.
      if (area(joined) > area(held) + area(current)) continue;
      current = joined;
      rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
      merged = true;
      break;
    }
  }
  rects_.push_back(current);
  while (rects_.size() > kMaxRects) {
    std::size_t bestI = 0, bestJ = 1;
    double bestWaste = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < rects_.size(); ++i)
      for (std::size_t j = i + 1; j < rects_.size(); ++j) {
        double waste = area(rectUnion(rects_[i], rects_[j])) - area(rects_[i]) - area(rects_[j]);
        if (waste < bestWaste) {
          bestWaste = waste;
          bestI = i;
          bestJ = j;
        }
      }
    gfx::Rect joined = rectUnion(rects_[bestI], rects_[bestJ]);
    // bestJ is the higher index and goes first; erasing bestI first would shift it.
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestJ));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestI));
    // The joined box may now swallow or touch others: add it the ordinary way.
    add(joined);
  }
}

gfx::Rect DirtyRegion::bounds() const {
  if (rects_.empty()) return {};
  gfx::Rect box = rects_.front();
  for (const auto& r : rects_) box = rectUnion(box, r);
  return box;
}

bool DirtyRegion::intersects(const gfx::Rect& rect) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const gfx::Rect& r) { return rectsOverlap(r, rect); });
}

void DirtyRegion::alignTo(double scale, const gfx::Rect& limit) {
  std::vector<gfx::Rect> held;
  held.swap(rects_);
  for (const auto& r : held) {
    // Edges round outward: at scale 2, a left edge at 1.2 moves to 1.0 and a right edge at 3.3 to
    // 3.5.
    double x0 = std::floor(r.minX() * scale) / scale, y0 = std::floor(r.minY() * scale) / scale;
    double x1 = std::ceil(r.maxX() * scale) / scale, y1 = std::ceil(r.maxY() * scale) / scale;
    add(rectIntersection({x0, y0, x1 - x0, y1 - y0}, limit));
  }
}

}  // namespace ui
