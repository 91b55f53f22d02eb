#pragma once

// Digests, HMAC, Base64 and random bytes (OpenSSL).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

std::vector<std::uint8_t> md5(std::string_view data);
std::string md5Hex(std::string_view data);  // lower-case hexadecimal
// Two hexadecimal digits a byte, lower-case unless upper is set.
std::string hexEncode(const std::vector<std::uint8_t>& bytes, bool upper = false);
std::vector<std::uint8_t> sha1(std::string_view data);
std::vector<std::uint8_t> hmacSha1(std::string_view key, std::string_view data);
std::string base64Encode(std::string_view data);
std::string base64Encode(const std::vector<std::uint8_t>& data);
// The bytes, or nothing when the text is not Base64 (blanks and line breaks are
// ignored; the final padding may be left out).
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);
// Cryptographically strong random bytes.
std::vector<std::uint8_t> randomBytes(std::size_t count);
std::uint32_t randomUInt32();

}  // namespace base
