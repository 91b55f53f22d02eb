// libFuzzer target: server ids read from numeric text and from JSON numbers. An id
// read must print as text that reads back to the same id.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/Id.h"
#include "platform/base/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto id = base::Id::parse(text)) {
    if (base::Id::parse(id->text()) != id) __builtin_trap();
  }
  // The same text as a JSON value (a number or a string), as answers carry ids.
  if (auto parsed = base::Json::parse(text)) {
    if (auto id = base::Id::read(*parsed)) {
      if (base::Id::parse(id->text()) != id) __builtin_trap();
      if (base::Id::textOf(*parsed) != id->text()) __builtin_trap();
    } else if (!base::Id::textOf(*parsed).empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
