// libFuzzer target: server answers through the JSON reader. Whatever reads must
// write (plain and pretty) and read again as an equal value.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = base::Json::parse(text);
  if (!parsed) return 0;
  const base::Value& value = *parsed;
  for (bool pretty : {false, true}) {
    // A value read from JSON always has a JSON form.
    auto written = base::Json::write(value, {pretty});
    if (!written) __builtin_trap();
    auto again = base::Json::parse(*written);
    if (!again || !(*again == value)) __builtin_trap();
  }
  return 0;
}
