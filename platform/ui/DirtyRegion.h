#pragma once

// The part of a window that has to be drawn again: a few rectangles (window
// points). A rectangle that overlaps or touches one already held is merged with
// it when the merged box wastes no more than the overlap it saves, and past
// kMaxRects the two rectangles whose box wastes least are joined, so drawing
// stays a handful of clipped passes however many views changed.

#include <vector>

#include "platform/gfx/Geometry.h"

namespace ui {

class DirtyRegion {
 public:
  static constexpr std::size_t kMaxRects = 8;

  // Empty and inverted-free rectangles only; an empty one adds nothing.
  void add(const gfx::Rect& rect);
  void clear() { rects_.clear(); }
  bool isEmpty() const { return rects_.empty(); }
  const std::vector<gfx::Rect>& rects() const { return rects_; }
  // The box around every rectangle (empty when the region is).
  gfx::Rect bounds() const;
  bool intersects(const gfx::Rect& rect) const;
  // Each rectangle grown outward to whole pixels at `scale` and cut to `limit`.
  void alignTo(double scale, const gfx::Rect& limit);

 private:
  std::vector<gfx::Rect> rects_;
};

// Helpers on rectangles with positive sizes.
gfx::Rect rectUnion(const gfx::Rect& a, const gfx::Rect& b);
// Empty (zero size) when they do not overlap.
gfx::Rect rectIntersection(const gfx::Rect& a, const gfx::Rect& b);
bool rectsOverlap(const gfx::Rect& a, const gfx::Rect& b);

}  // namespace ui
