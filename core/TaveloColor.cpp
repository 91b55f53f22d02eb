/*
 * Builds colours by scaling components from 0-255 to 0-1.
 */
#include "core/TaveloColor.h"

gfx::Color TaveloColor::colorWithARGB(std::uint32_t argb) {
  auto component = [&](int shift) { return static_cast<double>((argb >> shift) & 0xFF) / 255.0; };
  // 0x00FF8000 becomes opaque, 0x40FF8000 keeps alpha 64/255, and 0x80FF8000 is negative as a
  // signed number, so it is opaque too.
  double alpha = static_cast<std::int32_t>(argb) < 0x1000000 ? 1.0 : component(24);
  return gfx::Color::rgba(component(16), component(8), component(0), alpha);
}

gfx::Color TaveloColor::colorWithRGB(std::uint32_t rgb) { return colorWithARGB(rgb); }

gfx::Color TaveloColor::colorWithIntRed(int red, int green, int blue, int alpha) {
  return gfx::Color::rgba(red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0);
}
