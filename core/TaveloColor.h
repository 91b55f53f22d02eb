#pragma once

// The client's colour constructors.

#include <cstdint>

#include "platform/gfx/Color.h"

class TaveloColor {
 public:
  // 0xAARRGGBB. A value without an alpha byte (below 0x1000000 read as a signed
  // 32-bit number, which includes every value with the top bit set) is opaque.
  static gfx::Color colorWithARGB(std::uint32_t argb);
  static gfx::Color colorWithRGB(std::uint32_t rgb);
  // Components 0 to 255.
  static gfx::Color colorWithIntRed(int red, int green, int blue, int alpha);
};
