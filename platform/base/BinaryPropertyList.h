#pragma once

// Reader of the binary property-list form ("bplist00"). Files of the data folder
// and of other programs reach it unchecked, so it stands on its own instead of
// handing bytes to a library that asserts on what it cannot take: every offset,
// count and reference is checked before use, nesting is bounded, a list that
// contains itself is refused, and shared references may not expand past a fixed
// number of values. Anything malformed gives an absent Value.
//
// Values come out as PropertyList::parse documents them. Dictionary keys must be
// texts without U+0000 (a key cut short at the NUL could not be written back);
// ASCII texts with bytes above 0x7F read as Latin-1, and unpaired UTF-16
// surrogates as U+FFFD.

#include <string_view>

#include "platform/base/Value.h"

namespace base {

class BinaryPropertyList {
 public:
  static Value parse(std::string_view bytes);
};

}  // namespace base
