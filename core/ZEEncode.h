#pragma once

// Encoding helpers over bytes and UTF-8 text: MD5, HMAC-SHA1, Base64, URL
// encoding and GUIDs.

#include <string>
#include <string_view>

#include "platform/base/Value.h"

class ZEEncode {
 public:
  // 32 upper-case hexadecimal characters.
  static std::string MD5EncodedString(std::string_view bytes);
  // The 20 bytes of HMAC-SHA1 under the key's UTF-8 bytes.
  static base::Bytes HMACSHA1EncodedDataWithKey(std::string_view bytes, std::string_view key);
  static std::string base64EncodedString(std::string_view bytes);
  // Percent-encodes UTF-8 text: everything but letters, digits, "-", "_", "." and "~".
  static std::string URLEncodedString(std::string_view text);
  // A new random UUID, upper-case 8-4-4-4-12.
  static std::string GUIDString();
};
