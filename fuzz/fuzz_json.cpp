// libFuzzer target: server answers through the JSON reader. Whatever reads must
// write (plain and pretty) and read again as an equal value.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  base::Value value = base::Json::parse(text);
  if (value.isAbsent()) return 0;
  for (bool pretty : {false, true}) {
    // A value read from JSON always has a JSON form.
    auto written = base::Json::write(value, {pretty});
    if (!written) __builtin_trap();
    if (!(base::Json::parse(*written) == value)) __builtin_trap();
  }
  return 0;
}
