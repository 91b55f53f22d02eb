// libFuzzer target: the previous client generation's account file, read once at the
// first start (a digest, a length and a typed key-value block, nested blocks too).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/AccountFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The block's own checks, without the digest that a hostile file computes anyway.
  (void)kvblock_measure(data, size, 0);
  KvBlock block(data, data + size);
  for (const char* key : {"uid", "email", "username", "access_token", "token_secret", "note"}) {
    (void)kvblock_int_for_key(block, key, 0);
    (void)kvblock_text_for_key(block, key);
  }
  (void)account_file_parse(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
