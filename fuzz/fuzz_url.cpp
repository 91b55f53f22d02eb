// libFuzzer target: percent decoding and the key-value parsing of form-encoded
// answers (the sign-in session, link parameters).
//
// Input: byte 0 picks the checks' options, the rest is the text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Utils.h"
#include "platform/base/UrlCoding.h"
#include "platform/base/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool plusAsSpace = data[0] & 1;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  // Lenient decoding keeps what it cannot decode; encoding then decoding gives the bytes back.
  (void)base::percentDecode(text, plusAsSpace);
  if (base::percentDecode(base::percentEncodeRfc3986(text), plusAsSpace) != text) __builtin_trap();

  // Strict decoding gives UTF-8 or nothing, and round-trips what it gives.
  if (auto decoded = Utils::urlDecodeValue(text)) {
    if (!base::isValidUtf8(*decoded)) __builtin_trap();
    if (Utils::urlDecodeValue(Utils::urlEncodeString(std::string_view(*decoded))) != decoded)
      __builtin_trap();
  }

  if (auto pairs = Utils::parseURLKeyValues(text)) {
    for (const auto& [key, value] : *pairs)
      if (!value.isString() || !base::isValidUtf8(value.stringValue())) __builtin_trap();
  }
  return 0;
}
