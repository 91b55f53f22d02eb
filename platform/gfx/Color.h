/*
 * Holds a colour as four doubles, stored as given without clamping, with a default that is fully
 * transparent.
 */
#pragma once

#include <cstdint>

namespace gfx {

// An RGBA colour with components in 0...1.
struct Color {
  double r = 0, g = 0, b = 0, a = 0;

  static constexpr Color rgba(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }
  // 0xRRGGBB
  static constexpr Color hex(std::uint32_t rgb, double a = 1.0) {
    // 0xFF8000 gives r = 1, g = 128 / 255, about 0.5, and b = 0; bits above the low 24 are
    // dropped.
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
  }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
  bool operator==(const Color&) const = default;
};

}  // namespace gfx
