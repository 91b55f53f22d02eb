#pragma once

// Pieces for test pictures folders.

#include <cstdint>
#include <vector>

namespace testing_support {

// The JPEG bytes with an EXIF segment that gives the orientation (1 to 8): APP1
// "Exif" with a big-endian TIFF header and one IFD entry, 0x0112 as a SHORT.
inline std::vector<std::uint8_t> withExifOrientation(std::vector<std::uint8_t> jpeg, int orientation) {
  const auto o = static_cast<std::uint8_t>(orientation);
  const std::vector<std::uint8_t> app1 = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,    'M', 'M',
                                          0,    0x2A, 0,    0,    0,   8,   0,   1,   1, 0x12, 0,   3,
                                          0,    0,    0,    1,    0,   o,   0,   0,   0, 0,    0,   0};
  if (jpeg.size() >= 2) jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  return jpeg;
}

}  // namespace testing_support
