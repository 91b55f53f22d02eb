#pragma once

// Looks at rendered pictures: whether a region holds anything drawn, and where a
// colour shows. Regions are in points; the image's scale turns them into pixels.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace testing_support {

template <class F>
void forEachPixel(const gfx::Image& image, const gfx::Rect& points, F&& f) {
  const double s = image.scale();
  const int x0 = std::max(0, static_cast<int>(std::floor(points.x() * s)));
  const int y0 = std::max(0, static_cast<int>(std::floor(points.y() * s)));
  const int x1 = std::min(image.pixelWidth(), static_cast<int>(std::ceil(points.maxX() * s)));
  const int y1 = std::min(image.pixelHeight(), static_cast<int>(std::ceil(points.maxY() * s)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) f(image.pixel(x, y));
}

// Pixels of the region that differ from its most common colour: 0 for a blank
// region, many where text or art is drawn.
inline int inkPixels(const gfx::Image& image, const gfx::Rect& points) {
  std::map<std::uint32_t, int> counts;
  int total = 0;
  forEachPixel(image, points, [&](std::uint32_t p) {
    ++counts[p];
    ++total;
  });
  int most = 0;
  for (const auto& [pixel, count] : counts) most = std::max(most, count);
  return total - most;
}

// Pixels of the region within `tolerance` (0...255 per channel) of the colour.
inline int pixelsNear(const gfx::Image& image, const gfx::Rect& points, gfx::Color color,
                      int tolerance = 24) {
  const int r = static_cast<int>(std::lround(color.r * 255)),
            g = static_cast<int>(std::lround(color.g * 255)),
            b = static_cast<int>(std::lround(color.b * 255));
  int near = 0;
  forEachPixel(image, points, [&](std::uint32_t p) {
    int a = static_cast<int>(p >> 24);
    if (a < 250) return;
    if (std::abs(static_cast<int>((p >> 16) & 0xff) - r) <= tolerance &&
        std::abs(static_cast<int>((p >> 8) & 0xff) - g) <= tolerance &&
        std::abs(static_cast<int>(p & 0xff) - b) <= tolerance)
      ++near;
  });
  return near;
}

}  // namespace testing_support
