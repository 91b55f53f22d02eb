// libFuzzer target: property-list files (XML and binary) as the preferences store,
// the user record and the upload queue read them. Whatever reads must write back
// and read again as an equal value.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  base::Value value = base::PropertyList::parse(bytes);
  if (value.isAbsent()) return 0;
  for (auto format : {base::PropertyList::Format::Xml, base::PropertyList::Format::Binary}) {
    auto written = base::PropertyList::serialize(value, format);
    if (!written) continue;  // a text with NUL or a number with no plist form
    base::Value again = base::PropertyList::parse(*written);
    if (!(again == value)) __builtin_trap();
  }
  return 0;
}
