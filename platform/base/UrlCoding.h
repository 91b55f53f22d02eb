#pragma once

// Percent coding of UTF-8 text.

#include <optional>
#include <string>
#include <string_view>

namespace base {

// RFC 3986: every byte but the unreserved characters A-Z a-z 0-9 - . _ ~ becomes %XX
// with upper-case hexadecimal.
std::string percentEncodeRfc3986(std::string_view text);
// Decodes %XX sequences (and '+' as a space when plusAsSpace); a malformed
// sequence is kept as it stands.
std::string percentDecode(std::string_view text, bool plusAsSpace = false);

// Strict form: every '%' must start a %XX escape and the decoded bytes must be
// valid UTF-8, else nothing. '+' stays '+'.
std::optional<std::string> percentDecodeUtf8(std::string_view text);

}  // namespace base
