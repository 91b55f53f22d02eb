/*
 * Gives digests, signatures and escaped text through the base library, and builds random GUIDs
 * itself.
 */
#include "core/ZEEncode.h"

#include <cctype>

#include "platform/base/Crypto.h"
#include "platform/base/UrlCoding.h"

std::string ZEEncode::MD5EncodedString(std::string_view bytes) {
  std::string hex = base::md5Hex(bytes);
  for (auto& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

base::Bytes ZEEncode::HMACSHA1EncodedDataWithKey(std::string_view bytes, std::string_view key) {
  // The base call takes the key first, the reverse of this function's order; both are string
  // views, so a mix-up would still compile.
  return base::hmacSha1(key, bytes);
}

std::string ZEEncode::base64EncodedString(std::string_view bytes) { return base::base64Encode(bytes); }

std::string ZEEncode::URLEncodedString(std::string_view text) { return base::percentEncodeRfc3986(text); }

std::string ZEEncode::GUIDString() {
  auto b = base::randomBytes(16);
  // Only the high four bits are fixed: 0x3C becomes 0x4C.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += digits[b[i] >> 4];
    out += digits[b[i] & 15];
  }
  return out;
}
